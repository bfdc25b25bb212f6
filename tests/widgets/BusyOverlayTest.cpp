/*
 * Tests of BusyOverlay, a layer laid over one widget while work runs. setBusy(true, text) shows it
 * across that widget's whole rect and disables the covered children; setBusy(false) hides it and
 * re-enables only the children it disabled. While busy the overlay keeps the focus on itself.
 * Afterwards it hands the focus back to the pressed button or, when that button stays disabled, to
 * the next button in the same widget. Three preset looks differ in dimming, box corner radius and
 * spinner size, and these are checked by grabbing the painted window and reading its pixels.
 */
#include "BusyIndicator.h"
#include "BusyOverlay.h"

#include <QApplication>
#include <QImage>

#include <cmath>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Lets a Look value travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(BusyOverlay::Look)

class BusyOverlayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coversOnlyItsWidgetAndGivesBackEachChildsState()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* toolbarButton = new QPushButton(QStringLiteral("Back"), &window);
        auto* content = new QWidget(&window);
        layout->addWidget(toolbarButton);
        layout->addWidget(content);
        auto* contentLayout = new QVBoxLayout(content);
        auto* field = new QLineEdit(content);
        auto* save = new QPushButton(QStringLiteral("Save"), content);
        auto* alreadyOff = new QPushButton(QStringLiteral("Delete"), content);
        contentLayout->addWidget(field);
        contentLayout->addWidget(save);
        contentLayout->addWidget(alreadyOff);
        // Delete is disabled before the overlay goes busy, so the overlay has to remember each
        // child's own state. After setBusy(false) this button stays disabled rather than being
        // switched on with the rest.
        alreadyOff->setEnabled(false);
        auto* overlay = new BusyOverlay(content);
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        overlay->setBusy(true, QStringLiteral("Creating..."));
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->text(), QStringLiteral("Creating..."));
        QCOMPARE(overlay->geometry(), content->rect());
        QVERIFY(!field->isEnabled());
        QVERIFY(!save->isEnabled());
        // The toolbar button lies outside content, so the overlay leaves it enabled.
        QVERIFY(toolbarButton->isEnabled());

        // Tab cannot reach a covered field.
        field->setFocus();
        // Qt gives no focus to a disabled widget, so setFocus on the covered field has no effect.
        QVERIFY(!field->hasFocus());

        // Resizing content after the overlay is shown checks that the overlay tracks later
        // resizes, not only the size it had at setBusy.
        content->resize(280, 500);
        QCOMPARE(overlay->geometry(), content->rect());

        overlay->setBusy(false);
        QVERIFY(!overlay->isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(!alreadyOff->isEnabled());
    }

    void theFocusWaitsOnTheLayerAndComesBack_data()
    {
        QTest::addColumn<bool>("pressedStaysEnabled");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("back on the button pressed") << true << "Acknowledge";
        QTest::newRow("on the next button once the pressed one is done with") << false << "Resolve";
    }

    // A button of the covered widget pressed from the keyboard: while busy the focus is on the
    // layer, not nowhere (the button is disabled); afterwards on the button, or on the next one when
    // it stays disabled; never on the toolbar outside.
    void theFocusWaitsOnTheLayerAndComesBack()
    {
        QFETCH(bool, pressedStaysEnabled);
        QFETCH(QString, focusAfter);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* content = new QWidget(&window);
        auto* toolbarButton = new QPushButton(QStringLiteral("Close"), &window);
        layout->addWidget(content);
        layout->addWidget(toolbarButton);
        // The buttons sit in a panel of the covered widget, as in a scrolling area's viewport.
        auto* panel = new QWidget(content);
        (new QVBoxLayout(content))->addWidget(panel);
        auto* panelLayout = new QVBoxLayout(panel);
        auto* acknowledge = new QPushButton(QStringLiteral("Acknowledge"), panel);
        auto* resolve = new QPushButton(QStringLiteral("Resolve"), panel);
        panelLayout->addWidget(acknowledge);
        panelLayout->addWidget(resolve);
        auto* overlay = new BusyOverlay(content);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // TabFocusReason stands for the button having been reached and pressed from the keyboard.
        acknowledge->setFocus(Qt::TabFocusReason);

        overlay->setBusy(true);
        // Disabling the focused button after going busy would otherwise leave no widget with
        // focus; the overlay must hold it instead.
        acknowledge->setEnabled(false);
        QCOMPARE(QApplication::focusWidget(), overlay);
        // In the false row Acknowledge stays disabled, so the focus must land on Resolve, the next
        // button in the panel. It must not land on the toolbar button outside content.
        acknowledge->setEnabled(pressedStaysEnabled);
        overlay->setBusy(false);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), focusAfter);
    }

    void aSecondBusyOnlyUpdatesTheText()
    {
        QWidget content;
        auto* button = new QPushButton(&content);
        auto* overlay = new BusyOverlay(&content);
        overlay->setBusy(true);
        // A single setBusy(false) after two setBusy(true) calls must re-enable the button. The
        // second call therefore must not record the already disabled state as the button's own.
        overlay->setBusy(true, QStringLiteral("Processing..."));
        QCOMPARE(overlay->text(), QStringLiteral("Processing..."));
        overlay->setBusy(false);
        QVERIFY(button->isEnabled());
    }

    // Drawn over blue content on a white window: whether the content dims, the box's rounded
    // corners on the window colour, and the spinner's size.
    void eachOverlayDrawsItsLook_data()
    {
        QTest::addColumn<BusyOverlay::Look>("look");
        QTest::addColumn<bool>("dims");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("spinner");
        QTest::newRow("an action dims and shows a larger spinner in a box of radius 12")
            << BusyOverlay::actionLook() << true << 12 << 36;
        QTest::newRow("creating dims, a plain spinner in a box of radius 12")
            << BusyOverlay::creatingLook() << true << 12 << 24;
        QTest::newRow("processing leaves the content undimmed, a box of radius 10")
            << BusyOverlay::processingLook() << false << 10 << 24;
    }

    void eachOverlayDrawsItsLook()
    {
        QFETCH(BusyOverlay::Look, look);
        QFETCH(bool, dims);
        QFETCH(int, radius);
        QFETCH(int, spinner);
        const QColor blue(0, 0, 255);
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        window.resize(300, 300);
        auto* content = new QWidget(&window);
        palette.setColor(QPalette::Window, blue);
        content->setPalette(palette);
        content->setAutoFillBackground(true);
        content->setGeometry(window.rect());
        auto* overlay = new BusyOverlay(&window, look);
        overlay->setBusy(true, QStringLiteral("Processing..."));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grab().toImage();

        // The pixel at (3, 3) lies near the window's corner, outside the box. Undimmed it is pure
        // blue; dimmed it is any other colour.
        const QColor outside = image.pixelColor(3, 3);
        QCOMPARE(outside != blue, dims);
        const QRect box = overlay->boxGeometry();
        QVERIFY(box.isValid() && window.rect().contains(box));
        // Inside the box the window's colour; outside the rounding of its corner the content.
        QVERIFY(image.pixelColor(box.left() + 1, box.center().y()).lightness() > 200);
        // The box's exact top-left pixel falls outside its rounded corner, so it shows the same
        // colour as outside.
        QCOMPARE(image.pixelColor(box.topLeft()), outside);
        // For radius 12: 12 / √2 = 8.49, truncated to 8, so the inset is 4 and the arc crosses the
        // diagonal 4 pixels in from each edge. For radius 10 the inset is 10 - 7 = 3.
        const int inset = radius - int(radius / std::sqrt(2.0)); // where the arc meets the diagonal
        // The pixel 2 in from the inset lies beyond the arc and must match outside. The pixel 1
        // past the inset lies within the box and must be light.
        QCOMPARE(image.pixelColor(box.left() + inset - 2, box.top() + inset - 2), outside);
        QVERIFY(image.pixelColor(box.left() + inset + 1, box.top() + inset + 1).lightness() > 200);
        // The spinner's width is 36 for the action look and 24 for the other two.
        QCOMPARE(overlay->spinner()->width(), spinner);
    }
};

QTEST_MAIN(BusyOverlayTest)
#include "BusyOverlayTest.moc"
