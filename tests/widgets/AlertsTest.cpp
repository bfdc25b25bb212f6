/*
 * Tests of the Alerts helpers, which build message boxes over a window: an error box and a
 * confirmation, each window-modal with plain text, that Alerts::current returns while they are
 * open and no longer returns once they are answered. setMessage replaces a box's informative text,
 * and shownText cuts anything past Alerts::maxTextLength and adds an ellipsis. A confirmation runs
 * its callback only when its destructive button is clicked, and only while the widget it was
 * opened for still exists. Buttons are found by their visible text, so the tests depend on labels
 * as Qt stores them, with "&" doubled.
 */
#include "Alerts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// Returns the first button whose stored text matches exactly, mnemonic ampersands included, or
// null when none does.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class AlertsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anErrorIsAWindowModalPlainTextBox()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The message goes to the informative text, while the main text is the fixed word "Error".
        // Markup and "&" in the message must come back unchanged.
        QMessageBox* box = Alerts::showError(&window, QStringLiteral("<b>bad</b> & worse"));
        QCOMPARE(Alerts::current(&window), box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), QStringLiteral("Error"));
        QCOMPARE(box->informativeText(), QStringLiteral("<b>bad</b> & worse"));
        QCOMPARE(box->buttons().size(), 1);
        // A QPointer clears itself when its box is destroyed, so QTRY_VERIFY keeps the event loop
        // running until the click has deleted the box. After that, current() must no longer return
        // it.
        QPointer<QMessageBox> guard(box);
        buttonWithText(box, QStringLiteral("OK"))->click();
        QTRY_VERIFY(!guard);
        QCOMPARE(Alerts::current(&window), nullptr);
    }

    // A title naming something of the service shows as typed in the box's window title too.
    void aTitleShowsAsTyped()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Qt window titles otherwise treat "[*]" as a placeholder for a modified marker. The test
        // checks that it shows literally in the window handle's title and as the box's text.
        const QString title = QStringLiteral("Delete \u201cops [*] eu\u201d?");
        QMessageBox* box = Alerts::confirm(&window, title, QString(), QStringLiteral("Delete"), [] {});
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->windowHandle()->title(), title);
        QCOMPARE(box->text(), title);
        box->close();
    }

    // A screen that keeps one alert open shows its newer errors in it: plain, opening no link,
    // also when the earlier message was empty and the box had no informative label yet.
    void aReplacedMessageStaysPlain_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("after a message") << QStringLiteral("first failure");
        QTest::newRow("after an empty message") << QString();
    }

    void aReplacedMessageStaysPlain()
    {
        QFETCH(QString, first);
        QWidget window;
        QMessageBox* box = Alerts::showError(&window, first);
        const QString hostile = QStringLiteral("<a href='https://example.invalid/x'>open</a> <b>bold</b>");
        Alerts::setMessage(box, hostile);
        // QMessageBox gives its informative label the object name "qt_msgbox_informativelabel".
        // The label is read directly because the box does not expose the label's format or link
        // setting.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->openExternalLinks());
        QCOMPARE(label->text(), hostile);
        // The worked number: maxTextLength + 1 characters come back cut to maxTextLength
        // characters plus one ellipsis. The result is still maxTextLength + 1 long, but it now
        // ends in U+2026.
        Alerts::setMessage(box, QString(Alerts::maxTextLength + 1, u'x'));
        QCOMPARE(box->informativeText().size(), Alerts::maxTextLength + 1);
        QVERIFY(box->informativeText().endsWith(QChar(0x2026)));
        delete box;
    }

    // A very long message is cut where an alert stops showing text, never inside a character.
    void aLongMessageIsCut_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString limit(Alerts::maxTextLength, u'a');
        QTest::newRow("a message at the limit is whole") << limit << limit;
        QTest::newRow("a longer one is cut with an ellipsis") << limit + u'b' << limit + QChar(0x2026);
        // The emoji fills two UTF-16 units at positions maxTextLength - 1 and maxTextLength, so a
        // cut at maxTextLength would split it. The whole pair is dropped instead, leaving
        // maxTextLength - 1 letters and the ellipsis.
        QTest::newRow("a surrogate pair at the cut stays whole")
            << limit.left(Alerts::maxTextLength - 1) + QStringLiteral("\U0001F600") + u'b'
            << limit.left(Alerts::maxTextLength - 1) + QChar(0x2026);
    }

    void aLongMessageIsCut()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Alerts::shownText(message), shown);
    }

    void aConfirmationRunsOnlyOnItsDestructiveButton()
    {
        QWidget window;
        window.show();
        int confirmed = 0;
        QMessageBox* box = Alerts::confirm(&window, QStringLiteral("Delete Incident"), QStringLiteral("Sure?"),
                                           QStringLiteral("Delete"), [&] { ++confirmed; });
        buttonWithText(box, QStringLiteral("Cancel"))->click();
        QCOMPARE(confirmed, 0);

        // A second box is opened because the first was answered by Cancel.
        box = Alerts::confirm(&window, QStringLiteral("Delete Incident"), QStringLiteral("Sure?"),
                              QStringLiteral("Delete"), [&] { ++confirmed; });
        buttonWithText(box, QStringLiteral("Delete"))->click();
        QCOMPARE(confirmed, 1);
    }

    void anAmpersandInALabelIsShownNotAMnemonic()
    {
        QWidget window;
        window.show();
        QMessageBox* box = Alerts::confirm(&window, QStringLiteral("Stop"), QString(), QStringLiteral("Stop & Delete"),
                                           [] {});
        // A button shows "&&" as one "&", while a single "&" marks the next letter as a shortcut.
        // The stored label must therefore have its ampersand doubled.
        QVERIFY(buttonWithText(box, QStringLiteral("Stop && Delete")));
        box->close();
    }

    void aConfirmationOutlivingItsScreenDoesNothing()
    {
        QWidget window;
        window.show();
        auto* screen = new QWidget(&window);
        int confirmed = 0;
        QMessageBox* box = Alerts::confirm(screen, QStringLiteral("Delete"), QString(), QStringLiteral("Delete"),
                                           [&] { ++confirmed; });
        // The box is still clicked after its screen is deleted, so confirm must leave the box
        // alive past that widget. The counter staying at 0 shows that the action is tied to the
        // screen's lifetime.
        delete screen;
        buttonWithText(box, QStringLiteral("Delete"))->click();
        QCOMPARE(confirmed, 0);
    }
};

QTEST_MAIN(AlertsTest)
#include "AlertsTest.moc"
