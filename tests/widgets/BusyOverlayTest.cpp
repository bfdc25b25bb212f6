#include "BusyOverlay.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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
        QVERIFY(toolbarButton->isEnabled());

        // Tab cannot reach a covered field.
        field->setFocus();
        QVERIFY(!field->hasFocus());

        content->resize(280, 500);
        QCOMPARE(overlay->geometry(), content->rect());

        overlay->setBusy(false);
        QVERIFY(!overlay->isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(!alreadyOff->isEnabled());
    }

    void aSecondBusyOnlyUpdatesTheText()
    {
        QWidget content;
        auto* button = new QPushButton(&content);
        auto* overlay = new BusyOverlay(&content);
        overlay->setBusy(true);
        overlay->setBusy(true, QStringLiteral("Processing..."));
        QCOMPARE(overlay->text(), QStringLiteral("Processing..."));
        overlay->setBusy(false);
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(BusyOverlayTest)
#include "BusyOverlayTest.moc"
