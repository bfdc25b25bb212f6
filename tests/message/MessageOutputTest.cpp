// Everything a message's views give out is the message's text as shown, character for character:
// copies (all, in parts, as plain text and as rich text), the selection a middle click pastes,
// and what a screen reader reads (the name, and the text by character, word, line and
// paragraph), in either direction of the window; never a character the views hold only to lay the
// text out. A link opens the address it shows, and the keyboard meets it once, as a link.
#include "FocusChain.h"
#include "MessageCopies.h"
#include "MessageHtml.h"
#include "MessageLink.h"
#include "MessageTextView.h"
#include "ScreenReaderRecorder.h"
#include "StatusMarkdownContent.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A message and the text each of its views shows, in order.
struct Message
{
    QString source;
    QStringList shown;
};

// Random messages of every kind of block, styles, links, long words, right-to-left words, no-break
// spaces, object marks and letters under many marks, built with the text each view shows.
class MessageMaker
{
public:
    explicit MessageMaker(quint32 seed)
        : m_random(seed)
    {
    }

    Message make(qsizetype size)
    {
        Message message;
        QString run; // the shown text of the blocks since the last table
        int tables = 0;
        while (message.source.size() < size) {
            QString source;
            QString shown;
            const int kind = int(m_random.bounded(10));
            if (kind == 0 && tables < 5) {
                ++tables;
                const auto [tableSource, tableShown] = table();
                if (!run.isNull())
                    message.shown << run;
                run = QString();
                message.shown << tableShown;
                message.source += tableSource + QStringLiteral("\n\n");
                continue;
            }
            switch (kind) {
            case 1: {
                const int items = 1 + int(m_random.bounded(6));
                const bool ordered = m_random.bounded(2) == 0;
                for (int k = 0; k < items; ++k) {
                    const auto [itemSource, itemShown] = words(1 + int(m_random.bounded(8)));
                    source += (ordered ? QStringLiteral("%1. ").arg(k + 1) : QStringLiteral("- ")) + itemSource
                        + (k + 1 < items ? QStringLiteral("\n") : QString());
                    shown += (ordered ? QStringLiteral("%1.\t").arg(k + 1) : QStringLiteral("\u2022\t")) + itemShown
                        + (k + 1 < items ? QStringLiteral("\n") : QString());
                }
                // A paragraph after each list, so that no two lists meet.
                source += QStringLiteral("\n\nend");
                shown += QStringLiteral("\nend");
                break;
            }
            case 2: {
                const auto [text, textShown] = words(1 + int(m_random.bounded(20)));
                source = QStringLiteral("> ") + text + QStringLiteral("\n\nend");
                shown = textShown + QStringLiteral("\nend");
                break;
            }
            case 3: {
                const auto [text, textShown] = words(1 + int(m_random.bounded(6)));
                source = QStringLiteral("## ") + text;
                shown = textShown;
                break;
            }
            default: {
                const auto [text, textShown] = words(1 + int(m_random.bounded(60)));
                source = text;
                shown = textShown;
                break;
            }
            }
            message.source += source + QStringLiteral("\n\n");
            run = run.isNull() ? shown : run + u'\n' + shown;
        }
        if (!run.isNull())
            message.shown << run;
        return message;
    }

private:
    std::pair<QString, QString> table()
    {
        const int columns = 2 + int(m_random.bounded(3));
        const int rows = 1 + int(m_random.bounded(5));
        QString source;
        QString shown;
        for (int r = 0; r <= rows; ++r) {
            QStringList cells;
            QStringList cellsShown;
            for (int c = 0; c < columns; ++c) {
                const auto [cell, cellShown] = words(1 + int(m_random.bounded(3)));
                cells << cell;
                cellsShown << cellShown;
            }
            source += QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
            if (r == 0)
                source += QStringLiteral("|") + QStringLiteral("---|").repeated(columns) + u'\n';
            shown += (r > 0 ? QStringLiteral("\n") : QString()) + cellsShown.join(u'\t');
        }
        source.chop(1);
        return {source, shown};
    }

    // `count` words of every kind, one space apart.
    std::pair<QString, QString> words(int count)
    {
        QString source;
        QString shown;
        for (int k = 0; k < count; ++k) {
            const auto [wordSource, wordShown] = word();
            if (k > 0) {
                source += u' ';
                shown += u' ';
            }
            source += wordSource;
            shown += wordShown;
        }
        return {source, shown};
    }

    std::pair<QString, QString> word()
    {
        static const QStringList plain{QStringLiteral("gateway"), QStringLiteral("errors"), QStringLiteral("db1"),
                                       QStringLiteral("restarted."), QStringLiteral("(eu-west)"),
                                       QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("\u05E2\u05D5\u05DC\u05DD"),
                                       QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("99.9%"),
                                       QStringLiteral("\U0001F600"), QStringLiteral("ssh"),
                                       QStringLiteral("admin@db1.example.com")};
        const QString some = plain.at(int(m_random.bounded(int(plain.size()))));
        switch (m_random.bounded(14)) {
        case 0:
            return {u'*' + some + u'*', some};
        case 1:
            return {QStringLiteral("**") + some + QStringLiteral("**"), some};
        case 2:
            return {u'`' + some + u'`', some};
        case 3:
            return {QStringLiteral("[") + some + QStringLiteral("](https://status.example.com/") + QString::number(some.size()) + u')',
                    some};
        case 4:
            return {QStringLiteral("<https://status.example.com/x>"), QStringLiteral("https://status.example.com/x")};
        case 5:
            return {QStringLiteral("<ops@example.com>"), QStringLiteral("ops@example.com")};
        case 6: {
            QString hash;
            const int length = 33 + int(m_random.bounded(60));
            for (int k = 0; k < length; ++k)
                hash += QChar(u"0123456789abcdef"[m_random.bounded(16)]);
            return {hash, hash};
        }
        case 7:
            return {some + QChar(0xA0) + QStringLiteral("ms"), some + QChar(0xA0) + QStringLiteral("ms")};
        case 8:
            return {QStringLiteral("x\uFFFCy"), QStringLiteral("x\uFFFCy")};
        case 9: {
            const QString marked = u'a' + QString(1 + int(m_random.bounded(40)), QChar(0x301));
            return {marked, marked};
        }
        default:
            return {some, some};
        }
    }

    QRandomGenerator m_random;
};

// The message's views, in order.
QList<MessageTextView*> viewsOf(StatusMarkdownContent& content)
{
    return content.findChildren<MessageTextView*>(Qt::FindDirectChildrenOnly);
}

// The text of rich text, as a document reading it has it. A document reads the two characters
// it keeps for its own frames as the end of a block: they are read as other characters, and
// given back.
QString htmlText(QString html)
{
    html.replace(QStringLiteral("&#xfdd0;"), QStringLiteral("&#xe000;")).replace(QStringLiteral("&#xfdd1;"), QStringLiteral("&#xe001;"));
    QTextDocument document;
    document.setHtml(html);
    QString text = document.toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
        else if (c == QChar(0xE000) || c == QChar(0xE001))
            c = QChar(c.unicode() - 0xE000 + 0xFDD0);
    }
    return text;
}

// What copying the document positions `from` to `to` of `view` gives, as plain and as rich text.
std::pair<QString, QString> copied(MessageTextView* view, int from, int to)
{
    const CopiedRange copy = copiedRange(view, from, to);
    return {copy.text, htmlText(copy.html)};
}

// The pieces of the view's text of `boundary`'s kind from `from` on, up to `to`, joined, as a
// screen reader walking it reads them; empty with a failure when the pieces do not follow each
// other.
QString walked(QAccessibleTextInterface* text, QAccessible::TextBoundaryType boundary, int from, int to)
{
    QString read;
    int start = 0;
    int end = 0;
    const QString first = text->textAtOffset(from, boundary, &start, &end);
    if (start > from || end <= from)
        return QStringLiteral("<piece at %1 is %2..%3>").arg(from).arg(start).arg(end);
    read = first.mid(from - start);
    int at = end;
    while (at < to) {
        const QString piece = text->textAfterOffset(at - 1, boundary, &start, &end);
        if (start != at || end <= start || piece.size() != end - start)
            return QStringLiteral("<piece after %1 is %2..%3>").arg(at - 1).arg(start).arg(end);
        read += piece;
        at = end;
    }
    return read.left(to - from);
}

// A message between two buttons in a window, as a screen shows it among its other controls.
struct MessageBetweenButtons
{
    explicit MessageBetweenButtons(const QString& source)
        : before(new QPushButton(QStringLiteral("Before")))
        , content(new StatusMarkdownContent(source))
        , after(new QPushButton(QStringLiteral("After")))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(content);
        layout->addWidget(after);
    }

    // Shown at `size` as the active window, for the keyboard and the pointer to reach it.
    [[nodiscard]] bool shownActive(QSize size)
    {
        window.resize(size);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QPushButton* before;
    StatusMarkdownContent* content;
    QPushButton* after;
};

} // namespace

class MessageOutputTest : public QObject
{
    Q_OBJECT

    // Every way the text leaves `view` gives `shown`: all copied by keyboard, in pieces anywhere,
    // as rich text, the selection a middle click pastes, the name and the text a screen reader
    // reads, and that text by each kind of piece.
    void checkEveryChannel(MessageTextView* view, const QString& shown, QRandomGenerator& random, bool walkAll)
    {
        QCOMPARE(view->shownText(), shown);
        QCOMPARE(view->accessibleName(), shown);

        view->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->clear();
        if (QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->clear(QClipboard::Selection);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), shown);
        QCOMPARE(htmlText(QApplication::clipboard()->mimeData()->html()), shown);
        if (QApplication::clipboard()->supportsSelection())
            QCOMPARE(QApplication::clipboard()->text(QClipboard::Selection), shown);

        // Copied in three pieces cut anywhere, they make the text.
        const int end = view->document()->characterCount() - 1;
        for (int k = 0; k < 4; ++k) {
            int a = int(random.bounded(end + 1));
            int b = int(random.bounded(end + 1));
            if (a > b)
                std::swap(a, b);
            const auto [head, headHtml] = copied(view, 0, a);
            const auto [middle, middleHtml] = copied(view, a, b);
            const auto [tail, tailHtml] = copied(view, b, end);
            QCOMPARE(head + middle + tail, shown);
            QCOMPARE(middleHtml, middle);
        }

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), shown);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(shown.size()));
        QCOMPARE(text->text(0, int(shown.size())), shown);
        const int length = int(shown.size());
        for (const auto boundary : {QAccessible::WordBoundary, QAccessible::LineBoundary,
                                    QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                    QAccessible::CharBoundary}) {
            if (walkAll || boundary != QAccessible::CharBoundary) {
                QCOMPARE(walked(text, boundary, 0, length), shown);
            } else {
                const int from = int(random.bounded(length));
                const int to = qMin(length, from + 3000);
                QCOMPARE(walked(text, boundary, from, to), shown.mid(from, to - from));
            }
        }
        // The caret and the selection count the message's characters.
        // From the start of a character to the end of one: a letter's marks go with it.
        int from = int(random.bounded(length + 1));
        int to = qMin(length, from + int(random.bounded(200)));
        int unused = 0;
        if (from < length)
            text->textAtOffset(from, QAccessible::CharBoundary, &from, &unused);
        if (to < length)
            text->textAtOffset(to, QAccessible::CharBoundary, &to, &unused);
        text->setSelection(0, from, to);
        int start = -1;
        int stop = -1;
        text->selection(0, &start, &stop);
        const QString selected = view->textCursor().selection().isEmpty() ? QString() : text->text(start, stop);
        QCOMPARE(selected, shown.mid(from, to - from));
        text->setCursorPosition(to);
        QCOMPARE(text->cursorPosition(), to);
    }

private Q_SLOTS:
    void everyChannelGivesTheShownText_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("size");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("small %u", seed) << seed << 300 + int(seed) * 200 << Qt::LeftToRight;
        for (quint32 seed = 7; seed <= 12; ++seed)
            QTest::addRow("small, right to left %u", seed) << seed << 300 + int(seed) * 200 << Qt::RightToLeft;
        QTest::addRow("long") << 101u << 125000 << Qt::LeftToRight;
        QTest::addRow("long, right to left") << 102u << 165000 << Qt::RightToLeft;
    }

    void everyChannelGivesTheShownText()
    {
        QFETCH(quint32, seed);
        QFETCH(int, size);
        QFETCH(Qt::LayoutDirection, direction);
        const Message message = MessageMaker(seed).make(size);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&window);
        auto* content = new StatusMarkdownContent(message.source);
        layout->addWidget(content);
        window.resize(420, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<MessageTextView*> views = viewsOf(*content);
        QCOMPARE(views.size(), message.shown.size());
        QRandomGenerator random(seed);
        for (qsizetype v = 0; v < views.size(); ++v) {
            checkEveryChannel(views.at(v), message.shown.at(v), random, size < 10000);
            if (QTest::currentTestFailed())
                qWarning() << "view" << v << "of the message from seed" << seed;
        }
    }

    // What the document holds to lay the text out, or shows in place of a character it cannot
    // hold, never reaches a copy or a screen reader.
    void whatTheLayoutAddsIsNeverGivenOut_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QStringList>("shown");
        const QString rtl = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
        QTest::newRow("a command in a list of a right-to-left window")
            << "- ssh admin@db1.example.com" << Qt::RightToLeft << QStringList{"\u2022\tssh admin@db1.example.com"};
        QTest::newRow("right-to-left items and quotes in a left-to-right window")
            << "- " + rtl + "\n- b\n\n> " + rtl << Qt::LeftToRight << QStringList{"\u2022\t" + rtl + "\n\u2022\tb\n" + rtl};
        QTest::newRow("an Arabic item in a left-to-right window")
            << "- \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645" << Qt::LeftToRight
            << QStringList{"\u2022\t\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645"};
        QTest::newRow("a line break inside a paragraph") << "first line\nsecond line" << Qt::LeftToRight
                                                         << QStringList{"first line\nsecond line"};
        QTest::newRow("a no-break space stays one") << "5\u00A0ms and 7\u00A0ms" << Qt::LeftToRight
                                                    << QStringList{"5\u00A0ms and 7\u00A0ms"};
        QTest::newRow("an object mark as sent") << "a\uFFFCb" << Qt::LeftToRight << QStringList{"a\uFFFCb"};
        QTest::newRow("noncharacters as sent") << "- a\uFDD0b\uFDD1c" << Qt::LeftToRight
                                               << QStringList{"\u2022\ta\uFDD0b\uFDD1c"};
        QTest::newRow("an object mark in a table cell") << "| a\uFFFC | b |\n|---|---|\n| c | \uFDD0 |" << Qt::LeftToRight
                                                        << QStringList{"a\uFFFC\tb\nc\t\uFDD0"};
        QTest::newRow("a table: its rows, no line under the header")
            << "| id | state |\n|---|---|\n| 1 | up |\n| 2 | down |" << Qt::LeftToRight
            << QStringList{"id\tstate\n1\tup\n2\tdown"};
        QTest::newRow("a table of a header alone") << "| id | state |\n|---|---|" << Qt::LeftToRight
                                                   << QStringList{"id\tstate"};
        QTest::newRow("a table with a cell read the other way, right to left")
            << "| id | name |\n|---|---|\n| 1 | " + rtl + " |" << Qt::RightToLeft
            << QStringList{"id\tname\n1\t" + rtl};
        QTest::newRow("a long word in a right-to-left item")
            << "- " + QString(80, u'f') << Qt::RightToLeft << QStringList{"\u2022\t" + QString(80, u'f')};
        QTest::newRow("a letter under many marks reads whole") << "a" + QString(20, QChar(0x301)) + " b"
                                                              << Qt::LeftToRight
                                                              << QStringList{"a" + QString(20, QChar(0x301)) + " b"};
    }

    void whatTheLayoutAddsIsNeverGivenOut()
    {
        QFETCH(QString, source);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, shown);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&window);
        auto* content = new StatusMarkdownContent(source);
        layout->addWidget(content);
        window.resize(420, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<MessageTextView*> views = viewsOf(*content);
        QCOMPARE(views.size(), shown.size());
        QRandomGenerator random(7);
        for (qsizetype v = 0; v < views.size(); ++v)
            checkEveryChannel(views.at(v), shown.at(v), random, true);
    }

    // A screen reader reading by character hears a letter with all of its marks, finds each
    // character where it is drawn, and what lies at a point of the screen.
    void aCharacterIsItsLetterWithAllItsMarks()
    {
        const QString marked = QStringLiteral("a") + QString(20, QChar(0x301));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* content = new StatusMarkdownContent(marked + QStringLiteral(" b ") + QString(60, u'c'));
        layout->addWidget(content);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(viewsOf(*content).first())->textInterface();
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(5, QAccessible::CharBoundary, &start, &end), marked);
        QCOMPARE(std::pair(start, end), std::pair(0, 21));
        QCOMPARE(text->textAfterOffset(0, QAccessible::CharBoundary, &start, &end), QStringLiteral(" "));
        QCOMPARE(text->textAtOffset(22, QAccessible::CharBoundary, &start, &end), QStringLiteral("b"));
        QCOMPARE(text->textAtOffset(22, QAccessible::WordBoundary, &start, &end), QStringLiteral("b"));
        // Past the long word's places to wrap, its characters still count one each.
        QCOMPARE(text->textAtOffset(70, QAccessible::WordBoundary, &start, &end), QString(60, u'c'));
        QCOMPARE(std::pair(start, end), std::pair(24, 84));
        const QRect b = text->characterRect(22);
        QVERIFY(!b.isEmpty());
        QCOMPARE(text->offsetAtPoint(b.center() - QPoint(b.width() / 4, 0)), 22);
        QVERIFY(text->characterRect(83).top() > b.top()); // the long word wrapped
    }

    // Rich text writes what a reader of HTML would take for markup, a blank to collapse or a
    // mark of its own so that it reads as the character the message has.
    void richTextReadsAsTheText()
    {
        StatusMarkdownContent content(QStringLiteral("a <b>  c\t\"q\" \uFDD0 d"));
        auto* view = viewsOf(content).first();
        const int end = view->document()->characterCount() - 1;
        QTextCursor all(view->document());
        all.setPosition(end, QTextCursor::KeepAnchor);
        view->setTextCursor(all);
        QApplication::clipboard()->clear();
        view->copy();
        const QString html = QApplication::clipboard()->mimeData()->html();
        QVERIFY2(html.contains(QStringLiteral("a &lt;b&gt;  c\t&quot;q&quot; &#xfdd0; d")), qPrintable(html));
        QCOMPARE(QApplication::clipboard()->text(), view->shownText());
    }

    // An address shown as a link opens exactly what it shows, or it is no link.
    void anAutolinkOpensWhatItShows_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opens"); // empty: no link
        QTest::newRow("a mail address") << "<ops@example.com>" << "ops@example.com" << "mailto:ops@example.com";
        QTest::newRow("a hash in a mail address is escaped") << "<a#b@example.com>" << "a#b@example.com"
                                                            << "mailto:a%23b@example.com";
        QTest::newRow("braces and a bar are escaped") << "<a{b}|c@example.com>" << "a{b}|c@example.com"
                                                     << "mailto:a%7Bb%7D%7Cc@example.com";
        QTest::newRow("a question mark makes no link, rather than a field")
            << "<x?attach=/etc/passwd@example.com>" << "x?attach=/etc/passwd@example.com" << "";
        QTest::newRow("an ampersand makes no link") << "<a&cc=b@example.com>" << "a&cc=b@example.com" << "";
        QTest::newRow("a percent sign makes no link") << "<a%3F@example.com>" << "a%3F@example.com" << "";
        QTest::newRow("a web address with a space stays text")
            << "<https://a.example/x y>" << "<https://a.example/x y>" << "";
        QTest::newRow("a web address with a no-break space stays text")
            << "<https://a.example/x\u00A0y>" << "<https://a.example/x\u00A0y>" << "";
        QTest::newRow("a mail address with a space stays text") << "<a b@example.com>" << "<a b@example.com>" << "";
        QTest::newRow("a web address opens as written") << "<https://a.example/x?y=1#z>"
                                                        << "https://a.example/x?y=1#z" << "https://a.example/x?y=1#z";
    }

    void anAutolinkOpensWhatItShows()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(QString, opens);
        StatusMarkdownContent content(source);
        auto* view = viewsOf(content).first();
        QCOMPARE(view->shownText(), shown);
        QStringList hrefs;
        for (const MessageTextView::Link& link : view->links())
            hrefs << link.href;
        QCOMPARE(hrefs, opens.isEmpty() ? QStringList() : QStringList{opens});
        if (!opens.isEmpty()) {
            QCOMPARE(view->linkText(0), shown);
            QCOMPARE(QString::fromLatin1(MessageLink::openableUrl(QUrl(opens, QUrl::StrictMode)).toEncoded()), opens);
        }
    }

    // The keyboard meets each link of a message once, as the link: Tab and Shift+Tab go from link
    // to link, the view is no stop of its own before them, and a screen reader hears the link's
    // text, with its address to tell. A message without links is one stop, named by its text.
    void eachLinkIsOneTabStop_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("links"); // each as "text -> address"
        QTest::newRow("one link") << "See [the runbook](https://runbooks.example/db) first."
                                  << QStringList{"the runbook -> https://runbooks.example/db"};
        QTest::newRow("two links, one an address shown as it is")
            << "- [status](https://status.example.com)\n- write to <ops@example.com>"
            << QStringList{"status -> https://status.example.com", "ops@example.com -> mailto:ops@example.com"};
        QTest::newRow("no link") << "Nothing to open here." << QStringList{};
        QTest::newRow("two links side by side")
            << "[**one**](https://a.example/1)[*two*](https://b.example/2) and more"
            << QStringList{"one -> https://a.example/1", "two -> https://b.example/2"};
        QTest::newRow("links side by side to one address are one link")
            << "[one](https://a.example/1)[two](https://a.example/1)" << QStringList{"onetwo -> https://a.example/1"};
        QTest::newRow("three links side by side")
            << "<https://a.example/1><https://b.example/2><https://c.example/3>"
            << QStringList{"https://a.example/1 -> https://a.example/1", "https://b.example/2 -> https://b.example/2",
                           "https://c.example/3 -> https://c.example/3"};
    }

    void eachLinkIsOneTabStop()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, links);
        MessageBetweenButtons shown(source);
        QWidget& window = shown.window;
        QPushButton* before = shown.before;
        StatusMarkdownContent* content = shown.content;
        QPushButton* after = shown.after;
        QVERIFY(ScreenReaderRecorder::activate(&window));
        auto* view = viewsOf(*content).first();
        const qsizetype stops = qMax<qsizetype>(1, links.size());
        QCOMPARE(FocusChain::walk(before, Qt::Key_Tab), QList<QWidget*>(stops, view) << after);
        QCOMPARE(FocusChain::walk(after, Qt::Key_Backtab), QList<QWidget*>(stops, view) << before);

        const auto focusedLink = [view]() -> QString {
            QAccessibleInterface* link = QAccessible::queryAccessibleInterface(view)->focusChild();
            if (!link)
                return QStringLiteral("<no link>");
            if (link->role() != QAccessible::Link || !link->state().focused)
                return QStringLiteral("<not a focused link>");
            return link->text(QAccessible::Name) + QStringLiteral(" -> ") + link->text(QAccessible::Description);
        };
        before->setFocus(Qt::TabFocusReason);
        for (const QString& link : links) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(focusedLink(), link);
        }
        if (links.isEmpty()) {
            QTest::keyClick(before, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name), view->shownText());
        }
        // The link's own action opens it, as a click does.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(accessible->childCount(), int(links.size()));
        QSignalSpy opened(view, &MessageTextView::linkActivated);
        for (int k = 0; k < accessible->childCount(); ++k)
            accessible->child(k)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QStringList addresses;
        for (const QList<QVariant>& signal : opened)
            addresses << signal.first().toString();
        QStringList expected;
        for (const QString& link : links)
            expected << link.section(QStringLiteral(" -> "), 1);
        QCOMPARE(addresses, expected);
    }

    // A click opens the link under the pointer, Enter the link the keyboard is on, and the context
    // menu copies the address of the link under the pointer: links side by side each their own.
    void aLinkOpensWhereItIsTaken()
    {
        MessageBetweenButtons shown(
            QStringLiteral("Read [**the runbook**](https://runbooks.example/db)[*the graph*](https://grafana.example/d) "
                           "or <ops@example.com> now."));
        QVERIFY(shown.shownActive({600, 200}));
        QPushButton* before = shown.before;
        auto* view = viewsOf(*shown.content).first();
        const MessageTextView::Links links = view->links();
        QCOMPARE(links.size(), size_t(3));
        // A point inside the second character of each link.
        const auto pointOn = [view](const MessageTextView::Link& link) {
            QTextCursor at(view->document());
            at.setPosition(link.from + 1);
            const QRect caret = view->cursorRect(at);
            return QPoint(caret.right() + 2, caret.center().y());
        };
        QSignalSpy opened(view, &MessageTextView::linkActivated);
        for (const MessageTextView::Link& link : links) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pointOn(link));
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.takeFirst().first().toString(), link.href);
        }
        // A click beside the links opens nothing.
        QTextCursor plain(view->document());
        plain.setPosition(1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cursorRect(plain).center());
        QCOMPARE(opened.size(), 0);

        before->setFocus(Qt::OtherFocusReason);
        for (const MessageTextView::Link& link : links) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(view, Qt::Key_Return);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.takeFirst().first().toString(), link.href);
        }

        const auto copiedLinkLocation = [view](QPoint at) -> QString {
            QApplication::clipboard()->setText(QStringLiteral("nothing copied"));
            QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &menuAsked);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return QStringLiteral("<no menu>");
            const QList<QAction*> actions = menu->actions();
            const auto copyLink = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
                return action->isVisible() && action->text().contains(QStringLiteral("Link"));
            });
            if (copyLink != actions.cend())
                (*copyLink)->trigger();
            menu->close();
            return copyLink == actions.cend() ? QStringLiteral("<no link action>") : QApplication::clipboard()->text();
        };
        for (const MessageTextView::Link& link : links)
            QCOMPARE(copiedLinkLocation(pointOn(link)), link.href);
        QCOMPARE(copiedLinkLocation(view->cursorRect(plain).center()), QStringLiteral("<no link action>"));
    }

    // A long paragraph or item goes into the document in pieces, each a block: a link whose text a
    // piece's end goes through is still one link, one Tab stop, read and opened whole.
    void aLinkCutByALongParagraphsPiecesIsOneLink_data()
    {
        QTest::addColumn<QString>("lead");
        QTest::newRow("a paragraph") << QString();
        QTest::newRow("a list item") << QStringLiteral("- ");
        QTest::newRow("a quote") << QStringLiteral("> ");
    }

    void aLinkCutByALongParagraphsPiecesIsOneLink()
    {
        QFETCH(QString, lead);
        // Blanks only inside the links' text, so every piece ends inside a link.
        const int count = 160;
        QString source = lead;
        QStringList texts;
        for (int k = 0; k < count; ++k) {
            texts << QStringLiteral("the status page of region %1 and of its many parts").arg(k);
            source += QStringLiteral("[%1](https://status.example.com/r/%2),").arg(texts.last()).arg(k);
        }
        MessageBetweenButtons shown(source);
        QVERIFY(shown.shownActive({600, 400}));
        QPushButton* before = shown.before;
        QPushButton* after = shown.after;
        auto* view = viewsOf(*shown.content).first();
        const MessageTextView::Links& links = view->links();
        QVERIFY2(view->document()->blockCount() > 2, "the text went in as one piece");
        QCOMPARE(int(links.size()), count);
        for (int k = 0; k < count; ++k) {
            QCOMPARE(links[size_t(k)].href, QStringLiteral("https://status.example.com/r/%1").arg(k));
            QCOMPARE(view->linkText(k), texts.at(k));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->childCount(), count);

        // Tab meets each link once, Shift+Tab too, and Enter opens the one the keyboard is on.
        QSignalSpy opened(view, &MessageTextView::linkActivated);
        before->setFocus(Qt::OtherFocusReason);
        for (int k = 0; k < count; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(view->focusedLink(), k);
        }
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), links.back().href);
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        for (int k = count - 1; k >= 0; --k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(view->focusedLink(), k);
        }
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // Links to many addresses share their looks: a look (a text format) per link would cost some
    // hundreds of bytes each, tens of megabytes for a long message of links.
    void linksShareTheirLooks()
    {
        QString source;
        for (int k = 0; k < 2000; ++k)
            source += QStringLiteral("[the **%1** `edge` *gateway*](https://status.example.com/r/%1) ").arg(k);
        StatusMarkdownContent content(source);
        auto* view = viewsOf(content).first();
        QSet<QString> addresses;
        for (const MessageTextView::Link& link : view->links())
            addresses.insert(link.href);
        QCOMPARE(addresses.size(), 2000);
        QCOMPARE(view->links().back().href, QStringLiteral("https://status.example.com/r/1999"));
        QVERIFY2(view->document()->allFormats().size() < 64, qPrintable(QString::number(view->document()->allFormats().size())));
        // And the copy keeps every address.
        const QString html = MessageHtml::of(*view->document(), view->textMap(), 0, view->document()->characterCount() - 1);
        for (const int k : {0, 1, 999, 1998, 1999})
            QVERIFY(html.contains(QStringLiteral("<a href=\"https://status.example.com/r/%1\">").arg(k)));
    }

    // What a screen reader hears as Tab comes to a link: the link, by its text.
    void aScreenReaderHearsTheLink()
    {
        ScreenReaderRecorder ears;
        QVERIFY2(ears.isListening(), "Qt's accessibility bridge did not switch on");
        MessageBetweenButtons shown(QStringLiteral("See [the runbook](https://runbooks.example/db) and "
                                                   "[the graph](https://grafana.example/d)."));
        QPushButton* before = shown.before;
        QVERIFY(ScreenReaderRecorder::activate(&shown.window));
        before->setFocus(Qt::OtherFocusReason);
        ScreenReaderRecorder::settle();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            ears.clear();
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            ScreenReaderRecorder::settle();
            return ears.lastFocus();
        };
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Link: the runbook"));
        QCOMPARE(press(Qt::Key_Tab), QStringLiteral("Link: the graph"));
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("Link: the runbook"));
    }
};

QTEST_MAIN(MessageOutputTest)
#include "MessageOutputTest.moc"
