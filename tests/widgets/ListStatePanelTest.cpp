/*
 * Qt Test cases that drive a ListStatePanel through its loading, empty, error and content states
 * and check what each state shows. They do this by finding the panel's child labels and reading
 * their text, visibility, text format, palette and accessible role. Each case builds its own panel
 * around a fresh QListWidget, using the texts from the helper below. The panel is shown before
 * labels are inspected, since QWidget::isVisible is only true once the window is shown.
 */
#include "ListStatePanel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

namespace {

// Builds the one set of panel texts every case uses; the assertions below compare against these
// strings, so changing one means changing the expected values too.
ListStatePanel::Texts texts()
{
    ListStatePanel::Texts t;
    t.loading = QStringLiteral("Loading Things...");
    t.emptySymbol = QStringLiteral("checkmark.shield");
    t.emptyTint = Tint::green;
    t.emptyTitle = QStringLiteral("No Things");
    t.emptyMessage = QStringLiteral("Nothing to see.");
    return t;
}

// Collects the text of each child label that is both visible and non-empty, so a case compares
// against what a user sees in the current state. Labels belonging to hidden states drop out, and
// so do labels holding only a pixmap.
QStringList visibleTexts(QWidget* panel)
{
    QStringList out;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            out << label->text();
    }
    return out;
}

} // namespace

class ListStatePanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After the desktop switches between light and dark, the empty-state message is drawn in the
    // new theme's text colour (faded), not in the one it was built with.
    void theEmptyMessageFollowsAThemeSwitch()
    {
        // The application palette is global, so it is saved here and set back after the loop;
        // otherwise later cases would run under the last theme set below.
        const QPalette saved = QApplication::palette();
        ListStatePanel panel(texts(), new QListWidget);
        panel.showEmpty();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* message = panel.findChild<QLabel*>("emptyMessage");
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("Nothing to see."));

        // Two themes, light text on dark and then dark text on light. The window colour mirrors
        // the text's red channel, so text 0xee gives a window of 0x11. After each switch the
        // message must have exactly the new text RGB, but with alpha below 1.
        for (const QColor& text : {QColor(0xee, 0xee, 0xee), QColor(0x11, 0x11, 0x11)}) {
            QPalette theme = saved;
            theme.setColor(QPalette::WindowText, text);
            theme.setColor(QPalette::Window, QColor(0xff - text.red(), 0xff - text.red(), 0xff - text.red()));
            QApplication::setPalette(theme);
            // Delivers the palette change so the panel can recolour its message before the label's
            // palette is read.
            QCoreApplication::processEvents();
            const QColor shown = message->palette().color(QPalette::WindowText);
            QCOMPARE(shown.rgb(), text.rgb());
            QVERIFY(shown.alphaF() < 1.0f);
        }
        QApplication::setPalette(saved);
    }

    void eachStateShowsItsOwnPanel()
    {
        auto* list = new QListWidget;
        ListStatePanel panel(texts(), list);
        panel.resize(400, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        // A new panel starts in the loading state, showing only its loading text, with the list
        // hidden behind it.
        QCOMPARE(panel.state(), ListStatePanel::State::loading);
        QCOMPARE(visibleTexts(&panel), QStringList{QStringLiteral("Loading Things...")});
        QVERIFY(!list->isVisible());

        panel.showEmpty();
        QVERIFY(visibleTexts(&panel).contains(QStringLiteral("No Things")));
        QVERIFY(visibleTexts(&panel).contains(QStringLiteral("Nothing to see.")));

        // Once content is shown, the list passed in is what content() returns, and no error text
        // is left over from an earlier state.
        panel.showContent();
        QVERIFY(list->isVisible());
        QCOMPARE(panel.content(), list);
        QCOMPARE(panel.errorText(), QString());
    }

    void theErrorIsPlainTextAndRetryAsksAgain()
    {
        ListStatePanel panel(texts(), new QListWidget);
        panel.show();
        QSignalSpy retries(&panel, &ListStatePanel::retryRequested);

        // The error text carries HTML-like tags. errorText() must return it unchanged, and any
        // label showing it must use Qt::PlainText, so the tags appear as characters instead of
        // being rendered.
        const QString hostile = QStringLiteral("<b>Server</b> said <img src=file:///etc/passwd>");
        panel.showError(hostile);
        QCOMPARE(panel.state(), ListStatePanel::State::error);
        QCOMPARE(panel.errorText(), hostile);
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->text() == hostile)
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QCOMPARE(panel.retryButton()->text(), QStringLiteral("Retry"));
        QVERIFY(panel.retryButton()->isVisible());
        // One left click on the visible Retry button must emit retryRequested exactly once.
        QTest::mouseClick(panel.retryButton(), Qt::LeftButton);
        QCOMPARE(retries.count(), 1);
    }

    // The empty panel's title reads as a heading, named as it shows; its message stays text.
    void theEmptyTitleReadsAsAHeading()
    {
        ListStatePanel panel(texts(), new QListWidget);
        panel.show();
        panel.showEmpty();
        QStringList headings;
        QStringList texts;
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // The accessibility interface is what a screen reader reads. Each visible, non-empty
            // label's accessible name is sorted by role, so the title must be the only heading and
            // the message the only plain text.
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
            (read->role() == QAccessible::Heading ? headings : texts) << read->text(QAccessible::Name);
        }
        QCOMPARE(headings, QStringList{"No Things"});
        QCOMPARE(texts, QStringList{"Nothing to see."});
    }

    void symbolsHaveAccessibleNames()
    {
        ListStatePanel panel(texts(), new QListWidget);
        panel.show();
        panel.showEmpty();
        bool named = false;
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            // Only visible labels showing a pixmap count, and the last one found decides. Its
            // accessible name must equal the empty title, so the symbol is announced with the same
            // words the title shows.
            if (label->isVisible() && !label->pixmap().isNull())
                named = label->accessibleName() == QStringLiteral("No Things");
        }
        QVERIFY(named);
    }
};

// QTEST_MAIN creates the QApplication that widgets need and runs each private slot as a separate
// test.
QTEST_MAIN(ListStatePanelTest)
#include "ListStatePanelTest.moc"
