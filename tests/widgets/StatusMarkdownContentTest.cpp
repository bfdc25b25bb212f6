// The message renderer: the block grammar as tables, then the widget it builds.
#include "InlineMarkdown.h"
#include "MessageTextView.h"
#include "StatusMarkdownContent.h"
#include "SystemColor.h"
#include "TextStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QtMath>

#include "UrlRecorder.h"

using Blocks = QList<MarkdownBlock>;
using B = MarkdownBlock;

namespace {

// Builds the text QTest prints for one block: the kind's name, the level for a heading only, then
// text, items and headers with no separator, then each table row after " / ", all in parentheses;
// for example headers A, B with one row 1, 2 print as "table(A|B / 1|2)" and a paragraph "one" as
// "paragraph(one)".
QString describe(const MarkdownBlock& b)
{
    // Indexed by int(b.kind), so each name has to sit at the position of its kind's integer value,
    // in the order the kinds are declared.
    static const char* const kinds[] = {"heading", "paragraph", "unorderedList", "orderedList", "quote", "table"};
    QString text = QString::fromLatin1(kinds[int(b.kind)]);
    // Only a heading appends its level, so heading(2, "Spaced") reads "heading2(Spaced)".
    if (b.kind == B::Kind::heading)
        text += QString::number(b.level);
    // Fields are run together unseparated; a block normally fills only its own kind's fields, so
    // the empty ones add nothing.
    text += QStringLiteral("(") + b.text + b.items.join(u'|') + b.headers.join(u'|');
    for (const QStringList& row : b.rows)
        text += QStringLiteral(" / ") + row.join(u'|');
    return text + u')';
}

// The lines of a document as they read, markers and tabs included.
QStringList documentLines(const MessageTextView* view)
{
    // Collects every block's text in document order, so a failed comparison shows the whole
    // rendered document.
    QStringList all;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        all << block.text();
    return all;
}

// Returns the first block whose text begins with start, or a default-constructed, invalid
// QTextBlock when none does; callers read formats straight from it without checking.
QTextBlock blockStarting(const MessageTextView* view, const QString& start)
{
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block;
    }
    return {};
}

} // namespace

namespace QTest {
// Specialising QTest::toString for a block list lets QCOMPARE print both lists when they differ;
// QTest deletes the returned buffer itself, which is why it is allocated with qstrdup.
template<>
char* toString(const Blocks& blocks)
{
    QStringList parts;
    for (const MarkdownBlock& b : blocks)
        parts << describe(b);
    // Blocks are joined with ", ", so two paragraphs print as "paragraph(one), paragraph(two)".
    return qstrdup(parts.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace QTest

// Each test pairs a _data table with a test function; QFETCH reads the current row's columns by
// name, and the row name is reported when a row fails.
class StatusMarkdownContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row gives the complete block list expected from its source, grouped by construct: line
    // breaks and paragraphs, headings, bullets, numbered items, quotes, then tables.
    void blocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Blocks>("blocks");

        QTest::newRow("empty source gives no blocks") << "" << Blocks{};
        // A line of spaces, tabs or no-break spaces counts as blank, so this source holds nothing.
        QTest::newRow("blank lines only give no blocks") << "  \n\t\n\u00a0\n" << Blocks{};
        QTest::newRow("two lines form one paragraph") << "one\ntwo" << Blocks{B::paragraph("one\ntwo")};
        QTest::newRow("a blank line splits paragraphs") << "one\n\ntwo" << Blocks{B::paragraph("one"), B::paragraph("two")};
        // CR LF counts as one break, so "\r\n\r\n" is exactly one blank line between the
        // paragraphs.
        QTest::newRow("CR LF ends lines like LF") << "one\r\ntwo\r\n\r\nthree"
                                                  << Blocks{B::paragraph("one\ntwo"), B::paragraph("three")};
        QTest::newRow("a lone CR ends a line") << "one\rtwo" << Blocks{B::paragraph("one\ntwo")};
        // Form feed and the Unicode line separator break lines; inside a paragraph each break
        // becomes "\n".
        QTest::newRow("form feed and line separator end lines") << "a\fb\u2028c"
                                                                << Blocks{B::paragraph("a\nb\nc")};
        QTest::newRow("paragraph lines keep their leading and trailing blanks")
            << "  first  \n  second" << Blocks{B::paragraph("  first  \n  second")};
        QTest::newRow("a blank line of spaces ends a paragraph") << "a\n   \nb" << Blocks{B::paragraph("a"), B::paragraph("b")};

        // A heading needs one to six number signs followed by a space.
        QTest::newRow("number sign and space is a level-1 heading") << "# Outage" << Blocks{B::heading(1, "Outage")};
        QTest::newRow("six number signs are level 6") << "###### Six" << Blocks{B::heading(6, "Six")};
        // Seven signs exceed the six levels, so the whole line stays paragraph text.
        QTest::newRow("seven number signs are text") << "####### Seven" << Blocks{B::paragraph("####### Seven")};
        QTest::newRow("number sign then text is text") << "#hashtag" << Blocks{B::paragraph("#hashtag")};
        // Only a space after the signs makes a heading; a tab does not.
        QTest::newRow("number sign then tab is text") << "#\tTitle" << Blocks{B::paragraph("#\tTitle")};
        QTest::newRow("a lone number sign is text") << "#" << Blocks{B::paragraph("#")};
        // Leading blanks before the signs are allowed, and the heading text is trimmed at both
        // ends.
        QTest::newRow("heading text is trimmed") << "  ##    Spaced   " << Blocks{B::heading(2, "Spaced")};
        QTest::newRow("a heading ends a paragraph") << "text\n# Head\nmore"
                                                    << Blocks{B::paragraph("text"), B::heading(1, "Head"), B::paragraph("more")};

        QTest::newRow("mixed bullet markers form one list") << "- a\n* b\n+ c" << Blocks{B::unorderedList({"a", "b", "c"})};
        // Nesting is flattened: an indented bullet is a further item of the same list.
        QTest::newRow("indented bullets are items of the same list") << "- a\n    - b" << Blocks{B::unorderedList({"a", "b"})};
        // Only the single space after the marker is consumed, so "-   a" keeps two spaces in its
        // item.
        QTest::newRow("extra spaces after the marker stay") << "-   a" << Blocks{B::unorderedList({"  a"})};
        QTest::newRow("a lone dash is text") << "-" << Blocks{B::paragraph("-")};
        QTest::newRow("a dash directly followed by text is text") << "-text" << Blocks{B::paragraph("-text")};
        QTest::newRow("a paragraph line ends a bullet list")
            << "- a\nafter" << Blocks{B::unorderedList({"a"}), B::paragraph("after")};

        // The written numbers are discarded; rendersEachBlock shows an item written "3." rendered
        // as "1.".
        QTest::newRow("numbered items keep no numbers") << "3. a\n7. b\n9. c" << Blocks{B::orderedList({"a", "b", "c"})};
        QTest::newRow("a blank line gives two numbered lists")
            << "1. a\n\n2. b" << Blocks{B::orderedList({"a"}), B::orderedList({"b"})};
        // "-2. c" is not a bullet, since the dash is followed directly by a digit, so it reads as
        // a numbered item.
        QTest::newRow("leading zeros and signs are still items")
            << "007. a\n+1. b\n-2. c" << Blocks{B::orderedList({"a", "b", "c"})};
        QTest::newRow("item text is not trimmed") << "1.   spaced" << Blocks{B::orderedList({"  spaced"})};
        QTest::newRow("a closing parenthesis is text") << "1) a" << Blocks{B::paragraph("1) a")};
        QTest::newRow("a full stop without a space is text") << "1.a" << Blocks{B::paragraph("1.a")};
        QTest::newRow("a full stop at the end is text") << "1." << Blocks{B::paragraph("1.")};
        QTest::newRow("a decimal number is text") << "1.5 apples" << Blocks{B::paragraph("1.5 apples")};
        // The number is parsed with a range check, so one that overflows 64 bits leaves the line
        // as text.
        QTest::newRow("a number past 64 bits is text") << "99999999999999999999. a"
                                                       << Blocks{B::paragraph("99999999999999999999. a")};
        QTest::newRow("a number line ends a paragraph")
            << "intro\n1. a" << Blocks{B::paragraph("intro"), B::orderedList({"a"})};

        // Unlike paragraph lines, each quote line is its own block.
        QTest::newRow("consecutive quote lines are separate quotes")
            << "> one\n> two" << Blocks{B::quote("one"), B::quote("two")};
        QTest::newRow("a lone greater-than sign is an empty quote") << ">" << Blocks{B::quote("")};
        // Only the first greater-than sign is taken off; the rest of the line is the quote's text.
        QTest::newRow("a further greater-than sign stays text") << ">> nested" << Blocks{B::quote("> nested")};

        // Colons in delimiter cells are accepted but leave no trace in the block.
        QTest::newRow("a table with header, delimiter and body")
            << "| A | B |\n|---|:--:|\n| 1 | 2 |\n| 3 | 4 |"
            << Blocks{B::table({"A", "B"}, {{"1", "2"}, {"3", "4"}})};
        // Body rows continue only while a line contains a bar.
        QTest::newRow("a body line without a bar ends the table")
            << "A | B\n--- | ---\n1 | 2\nafter" << Blocks{B::table({"A", "B"}, {{"1", "2"}}), B::paragraph("after")};
        // Each delimiter cell needs at least three dashes, as delimiterCells checks.
        QTest::newRow("two dashes make no table") << "A | B\n-- | --" << Blocks{B::paragraph("A | B\n-- | --")};
        QTest::newRow("a header without a bar makes no table") << "A\n---" << Blocks{B::paragraph("A\n---")};
        // One delimiter cell under two headers still makes a table, so cell counts are not
        // compared.
        QTest::newRow("the delimiter line needs no bar") << "A | B\n---" << Blocks{B::table({"A", "B"}, {})};
        // Runs of bars at the ends are stripped, while two adjacent inner bars enclose an empty
        // cell.
        QTest::newRow("repeated outer bars are ignored, adjacent inner bars give an empty cell")
            << "||A||B||\n---|---\n|1||2|" << Blocks{B::table({"A", "", "B"}, {{"1", "", "2"}})};
        // The block keeps rows exactly as written; padding and cutting happen only when rendering,
        // as rendersEachBlock shows.
        QTest::newRow("short and long rows are kept as written")
            << "A|B\n---|---\n|1|\n1|2|3" << Blocks{B::table({"A", "B"}, {{"1"}, {"1", "2", "3"}})};
        QTest::newRow("a paragraph line above a table ends the paragraph")
            << "intro\nA | B\n---|---" << Blocks{B::paragraph("intro"), B::table({"A", "B"}, {})};
        // The table test comes before the heading test, so the number sign stays inside the first
        // header cell.
        QTest::newRow("a heading line with a bar above a delimiter starts a table")
            << "# A | B\n---|---" << Blocks{B::table({"# A", "B"}, {})};
        // Within a table, any line holding a bar is another row, even one that reads as a list
        // item.
        QTest::newRow("a list-like line with a bar below a table is one more row")
            << "A|B\n---|---\n- x | y" << Blocks{B::table({"A", "B"}, {{"- x", "y"}})};
        // Splitting on bars ignores backticks, so inline code cannot hold a bar inside a cell.
        QTest::newRow("a bar inside inline code splits the cell")
            << "A|B\n---|---\n`a|b`|c" << Blocks{B::table({"A", "B"}, {{"`a", "b`", "c"}})};
    }

    // Compares whole lists, relying on MarkdownBlock's equality and on the toString above for the
    // failure message.
    void blocks()
    {
        QFETCH(QString, source);
        QFETCH(Blocks, blocks);
        QCOMPARE(StatusMarkdownContent::parseBlocks(source), blocks);
    }

    // The rows show that dashes, colons and spaces are the only characters a delimiter cell may
    // hold, that two dashes are too few, and that three colons alone also qualify.
    void delimiterCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("delimiter");
        QTest::newRow("three dashes") << "---" << true;
        QTest::newRow("colons at both ends") << ":---:" << true;
        QTest::newRow("spaced-out dashes") << "- - -" << true;
        QTest::newRow("three colons") << ":::" << true;
        QTest::newRow("two dashes") << "--" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("another character") << "---x" << false;
    }

    void delimiterCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, delimiter);
        QCOMPARE(MarkdownBlock::isTableDelimiterCell(cell), delimiter);
    }

    // An empty string splits into one empty line, not none; a trailing separator yields a trailing
    // empty line; NEL and the paragraph separator also split, and "\r\r\n" is a lone CR followed
    // by one CR LF, giving one empty line.
    void lines()
    {
        QCOMPARE(StatusMarkdownContent::splitLines(QString()), QStringList{QString()});
        QCOMPARE(StatusMarkdownContent::splitLines("a\n\nb\u0085c\u2029"), (QStringList{"a", "", "b", "c", ""}));
        QCOMPARE(StatusMarkdownContent::splitLines("a\r\r\nb"), (QStringList{"a", "", "b"}));
    }

    // nextLine is the index of the first line after the table: the blank line at 3 here, or the
    // list's size when the table runs to the end; without a delimiter line the result tests false.
    void tableEndIndex()
    {
        const QStringList lines{"A|B", "---|---", "1|2", "", "x"};
        const auto table = StatusMarkdownContent::parseTable(0, lines);
        QVERIFY(table);
        QCOMPARE(table->nextLine, 3);
        QCOMPARE(StatusMarkdownContent::parseTable(0, {"A|B", "---"})->nextLine, 2);
        QVERIFY(!StatusMarkdownContent::parseTable(0, {"A|B"}));
    }

    // The widget: one text view per run of blocks between tables and one per table, 10 points
    // apart; inside a view the blocks are 10 points apart and list items 5.
    void rendersEachBlock()
    {
        // Six blocks: heading, paragraph, bullet list, numbered list, quote and table; the first
        // five share one text view and the table gets its own, hence two layout items.
        StatusMarkdownContent view("# Title\n\nSome *text*\n\n- a\n- b\n\n3. x\n\n> quoted\n\nA|B\n---|---\n|1|\n1|2|3");
        QCOMPARE(view.blocks().size(), 6);
        QCOMPARE(view.layout()->count(), 2);
        QCOMPARE(view.layout()->spacing(), 10);

        auto* text = view.findChild<MessageTextView*>("markdownText");
        QVERIFY(text);
        QCOMPARE(text->flow(), MessageTextView::Flow::wrapping);
        // Emphasis markers are dropped from the text, bullets become a bullet and a tab, and
        // numbering restarts at 1.
        QCOMPARE(documentLines(text), (QStringList{"Title", "Some text", "\u2022\ta", "\u2022\tb", "1.\tx", "quoted"}));
        // The accessible name is the document's lines joined by newlines, markers included.
        QCOMPARE(text->accessibleName(), QStringLiteral("Title\nSome text\n\u2022\ta\n\u2022\tb\n1.\tx\nquoted"));
        QList<qreal> spacing;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
            spacing << block.blockFormat().topMargin();
        // The first block has no top margin, each later block 10, and the second bullet only 5
        // because it continues the same list.
        QCOMPARE(spacing, (QList<qreal>{0, 10, 10, 5, 10, 10}));

        // The first fragment of the first block is the heading's text.
        const QTextCharFormat heading = text->document()->begin().begin().fragment().charFormat();
        QCOMPARE(heading.fontWeight(), int(QFont::DemiBold));
        QCOMPARE(heading.font().pointSizeF(), textStyleFont(TextStyle::title3).pointSizeF());
        // In a numbered item the marker fragment comes first and takes the secondary colour.
        const QTextCharFormat marker = blockStarting(text, "1.").begin().fragment().charFormat();
        QCOMPARE(marker.foreground().color(), SystemColor::secondary());
        const QTextBlockFormat quote = blockStarting(text, "quoted").blockFormat();
        QVERIFY(quote.hasProperty(MessageTextView::barColourProperty));
        // A quote is marked by the bar colour property and indented 13 points.
        QCOMPARE(quote.leftMargin(), 13.0);

        auto* table = view.findChild<MessageTextView*>("markdownTable");
        QVERIFY(table);
        QCOMPARE(table->flow(), MessageTextView::Flow::sideways);
        // The table view never shows its horizontal scroll bar, yet aWideTableScrollsSideways
        // shows it can still scroll.
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The header, the divider, then the rows: padded (a missing cell is simply not there),
        // then cut to two columns.
        QCOMPARE(documentLines(table), (QStringList{"A\tB", "", "1", "1\t2"}));
    }

    // Markers of a numbered list have digits of one width, so the items' markers line up digit
    // by digit, and each item's text starts 7 points after its marker, wrapped lines too.
    void numberedMarkersLineUp()
    {
        // Twelve items, so markers 1 to 9 have one digit and 10 to 12 have two.
        QStringList items;
        for (int k = 1; k <= 12; ++k)
            items << QString::number(k) + QStringLiteral(". item long enough to wrap at a narrow width");
        StatusMarkdownContent view(items.join(u'\n'));
        view.resize(200, 2000);
        auto* text = view.findChild<MessageTextView*>("markdownText");
        (void)text->heightForWidth(200);
        QList<qreal> dots;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLine first = block.layout()->lineAt(0);
            // With equal digit widths and markers starting at the same x, the full stop sits one
            // digit width in for 1 to 9 and two for 10 to 12; with digits 7 wide that is 7 and 14.
            dots << first.cursorToX(block.text().indexOf(u'.'));
            const qreal indent = block.blockFormat().leftMargin();
            // The position just after the tab is the item's left margin, so the text hangs at the
            // indent.
            QCOMPARE(first.cursorToX(block.text().indexOf(u'\t') + 1), indent);
            // Text this long at 200 points always wraps, so there is a second line to check.
            QVERIFY(block.layout()->lineCount() > 1);
            // Wrapped lines start at the same indent as the first line's text.
            QCOMPARE(block.layout()->lineAt(1).x(), indent);
        }
        for (int k = 1; k < 9; ++k)
            QCOMPARE(dots.at(k), dots.at(0));
        for (int k = 9; k < 12; ++k)
            QCOMPARE(dots.at(k), 2 * dots.at(0));
    }

    // A table wider than the view scrolls sideways; nothing shows a scroll bar.
    void aWideTableScrollsSideways()
    {
        QWidget window;
        // Two cells of 200 unbroken characters force the table far wider than the view.
        auto* view = new StatusMarkdownContent(QStringLiteral("A|B|C\n---|---|---\n") + QString(200, u'x') + "|"
                                                   + QString(200, u'y') + "|z",
                                               &window);
        view->resize(300, 400);
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* table = view->findChild<MessageTextView*>("markdownTable");
        // Without wrapping, the document becomes more than twice as wide as the view.
        QVERIFY(table->document()->size().width() > 2 * table->width());
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        // A horizontal wheel step; the x angle delta is -120.
        QWheelEvent wheel(QPointF(10, 10), table->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(-120, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        QVERIFY(table->horizontalScrollBar()->value() > 0);
        // The scroll value moved even though the bar stays hidden.
        QVERIFY(!table->horizontalScrollBar()->isVisible());
    }

    // Tags and entities in the source appear as literal text, and the view opens no links by
    // itself.
    void markupInTheSourceIsShownNotInterpreted()
    {
        const QString source = QStringLiteral("<img src=\"file:///etc/passwd\"> & <b>bold</b>");
        StatusMarkdownContent view(source);
        auto* text = view.findChild<MessageTextView*>("markdownText");
        QVERIFY(text);
        QCOMPARE(text->document()->toPlainText(), source);
        QCOMPARE(text->accessibleName(), source);
        QVERIFY(!text->openExternalLinks());
        QVERIFY(!text->openLinks());
    }

    // setSource rebuilds from scratch: two paragraphs share one view, and an empty source leaves
    // no views and no blocks.
    void aSourceChangeRebuilds()
    {
        StatusMarkdownContent view("one\n\ntwo");
        QCOMPARE(view.layout()->count(), 1);
        view.setSource(QString());
        QCOMPARE(view.layout()->count(), 0);
        QVERIFY(view.blocks().isEmpty());
    }

    // Only http, https and mailto are opened; any other scheme, or none at all, is refused.
    void linksOpenOnlyForWebAndMailAddresses_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https opens") << "https://example.com/a" << true;
        QTest::newRow("http opens") << "http://example.com" << true;
        QTest::newRow("mailto opens") << "mailto:ops@example.com" << true;
        QTest::newRow("file does not open") << "file:///etc/passwd" << false;
        QTest::newRow("a custom scheme does not open") << "app://run" << false;
        QTest::newRow("javascript does not open") << "javascript:alert(1)" << false;
        QTest::newRow("a relative address does not open") << "/status" << false;
    }

    // A handler is registered for every scheme used, so a refused link that still reached the
    // desktop would be recorded; the handlers are removed before the local recorder goes out of
    // scope.
    void linksOpenOnlyForWebAndMailAddresses()
    {
        QFETCH(QString, href);
        QFETCH(bool, opened);
        UrlRecorder recorder;
        for (const char* scheme : {"http", "https", "mailto", "file", "app", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
        StatusMarkdownContent::openLink(href);
        for (const char* scheme : {"http", "https", "mailto", "file", "app", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // An accepted link is handed over exactly once and unchanged.
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(recorder.opened.first(), QUrl(href));
    }

    // A mail link opens with its recipients and at most a subject and a body, both in the link
    // the message shows and in what reaches the desktop; a field smuggled into the recipients
    // refuses the link.
    void mailLinksCarryOnlyTheAddress_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("opened"); // empty: not a link, nothing opens

        const QString to = QStringLiteral("mailto:ops@example.com");
        QTest::newRow("an address alone opens as it is") << to << to;
        // Subject and body are kept with their encoding as written.
        QTest::newRow("subject and body are kept") << to + "?subject=Outage&body=Hi%20there" << to + "?subject=Outage&body=Hi%20there";
        QTest::newRow("attach is dropped") << to + "?attach=/etc/passwd" << to;
        QTest::newRow("attachment is dropped, the subject kept")
            << to + "?subject=x&attachment=/home/u/.ssh/id_rsa" << to + "?subject=x";
        QTest::newRow("an upper-case key is dropped too") << to + "?ATTACH=/etc/passwd&body=b" << to + "?body=b";
        // Keys are compared after percent-decoding and regardless of case.
        QTest::newRow("a percent-encoded key is read decoded") << to + "?%61ttach=/etc/passwd" << to;
        QTest::newRow("a key encoded whole is read decoded") << to + "?%41%54%54%41%43%48=/etc/passwd" << to;
        QTest::newRow("recipients in the query are dropped") << to + "?cc=a@example.com&bcc=b@example.com&to=c@example.com" << to;
        // A kept key is written back in lower case.
        QTest::newRow("a key of any case that is the subject is kept")
            << to + "?SUBJECT=x" << to + "?subject=x";
        // An encoded ampersand stays encoded, so it cannot start a new field.
        QTest::newRow("an encoded separator stays inside the subject")
            << to + "?subject=a%26attach%3D%2Fetc%2Fpasswd" << to + "?subject=a%26attach%3D%2Fetc%2Fpasswd";
        // Only an ampersand separates fields; the semicolon and the rest are re-encoded into the
        // subject's value.
        QTest::newRow("a semicolon cannot start a field") << to + "?subject=x;attach=/etc/passwd"
                                                          << to + "?subject=x%3Battach%3D%2Fetc%2Fpasswd";
        // Of repeated keys, only the first is kept.
        QTest::newRow("only the first subject counts") << to + "?subject=a&subject=b" << to + "?subject=a";
        QTest::newRow("a fragment is dropped") << to + "#attach=/etc/passwd" << to;
        // A recipient that decodes to hold a question mark, ampersand or further encoding refuses
        // the whole link, so no anchor is made.
        QTest::newRow("a field hidden in the recipients refuses the link")
            << "mailto:ops@example.com%3Fattach=/etc/passwd" << "";
        QTest::newRow("a field doubly hidden in the recipients refuses the link")
            << "mailto:ops@example.com%253Fattach=/etc/passwd" << "";
        QTest::newRow("an ampersand in the recipients refuses the link")
            << "mailto:ops@example.com%26attach=/etc/passwd" << "";
        // A host part after two slashes refuses the link, as does an empty recipient.
        QTest::newRow("a mail address with a host part refuses the link") << "mailto://evil.example/x" << "";
        QTest::newRow("no recipient refuses the link") << "mailto:?attach=/etc/passwd" << "";
    }

    void mailLinksCarryOnlyTheAddress()
    {
        QFETCH(QString, href);
        QFETCH(QString, opened);
        // The address is written as a Markdown link, so its anchor shows what the renderer kept.
        StatusMarkdownContent view(QStringLiteral("[write to us](%1)").arg(href));
        auto* text = view.findChild<MessageTextView*>("markdownText");
        QStringList anchors;
        // Only the first block is searched; the source is one paragraph.
        for (QTextBlock::iterator it = text->document()->begin().begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                anchors << it.fragment().charFormat().anchorHref();
        }
        QCOMPARE(anchors, opened.isEmpty() ? QStringList{} : QStringList{opened});

        // What the desktop gets, from the shown link and from the address as written.
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
        for (const QString& link : anchors)
            QCOMPARE(StatusMarkdownContent::openLink(link), true);
        // The raw address goes through the same filtering as the shown link, so an accepted link
        // reaches the desktop twice in the same form.
        QCOMPARE(StatusMarkdownContent::openLink(href), !opened.isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QStringList received;
        for (const QUrl& url : recorder.opened)
            received << QString::fromLatin1(url.toEncoded());
        // Both deliveries, the shown anchor and the raw address, must encode to the filtered
        // address.
        const QStringList expected = opened.isEmpty() ? QStringList{} : QStringList{opened, opened};
        QCOMPARE(received, expected);
    }

    // Control and the wheel over a message do not zoom its text: the fonts and the layout stay.
    void controlAndTheWheelDoNotZoom()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new StatusMarkdownContent(QStringLiteral("Plain words that wrap across a few lines of the view, "
                                                              "with **bold** and a [link](https://e.com).\n\n- an item"),
                                               &window);
        column->addWidget(view);
        window.resize(240, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = view->findChild<MessageTextView*>("markdownText");
        const QFont font = text->font();
        const QFont documentFont = text->document()->defaultFont();
        const QSizeF size = text->document()->size();
        // Steps up and down totalling 600 with Control held, which a zooming text view would act
        // on.
        for (int delta : {120, 120, -120, 480}) {
            QWheelEvent wheel(QPointF(10, 10), text->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(text->viewport(), &wheel);
        }
        // Lets any queued reaction to the wheel run before the comparisons.
        QCoreApplication::processEvents();
        QCOMPARE(text->font(), font);
        QCOMPARE(text->document()->defaultFont(), documentFont);
        QCOMPARE(text->document()->size(), size);
        // The view's font still equals the window's, so no zoomed font was set on the widget.
        QCOMPARE(view->font(), window.font());
    }

    void aClickedLinkOpens()
    {
        QWidget window;
        auto* view = new StatusMarkdownContent("See [the status](https://status.example.com/x?a=1&b=2).", &window);
        view->resize(400, 100);
        window.resize(400, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = view->findChild<MessageTextView*>("markdownText");
        QTextCursor onLink(text->document());
        // Offset 10 of the rendered text "See the status." lies inside the link's text.
        onLink.setPosition(QStringLiteral("See the st").size());
        const QPoint point = text->cursorRect(onLink).center();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The clicked link reaches the desktop with its query, ampersand included, intact.
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://status.example.com/x?a=1&b=2")});
    }
};

// QTEST_MAIN builds the application object the widgets need and runs every private slot above in
// order.
QTEST_MAIN(StatusMarkdownContentTest)
#include "StatusMarkdownContentTest.moc"
