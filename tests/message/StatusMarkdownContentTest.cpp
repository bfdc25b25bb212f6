// The message renderer: the block grammar as tables, then the widget it builds.
#include "GlyphExtent.h"
#include "InlineMarkdown.h"
#include "MarkdownBlockReader.h"
#include "MessageLink.h"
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

#include <algorithm>

#include "UrlRecorder.h"

using Blocks = QList<MarkdownBlock>;
using B = MarkdownBlock;

namespace {

// Builds the one-line form of a block that failing comparisons print. The kind's name comes from
// the table by the enum's integer value, and a heading adds its level. The text, items and headers
// follow, bar-joined, then each row after " / ". For example, heading(2, "Spaced") gives
// "heading2(Spaced)", and table({"A","B"}, {{"1","2"}}) gives "table(A|B / 1|2)".
QString describe(const MarkdownBlock& b)
{
    // Indexed by int(b.kind), so the names must stay in the order of MarkdownBlock::Kind's values.
    static const char* const kinds[] = {"heading", "paragraph", "unorderedList", "orderedList", "quote", "table"};
    QString text = QString::fromLatin1(kinds[int(b.kind)]);
    if (b.kind == B::Kind::heading)
        text += QString::number(b.level);
    // Only one of text, items or headers is filled for a given kind, so joining all three in a row
    // adds nothing for the empty ones.
    text += QStringLiteral("(") + b.text + b.items.join(u'|') + b.headers.join(u'|');
    for (const QStringList& row : b.rows)
        text += QStringLiteral(" / ") + row.join(u'|');
    return text + u')';
}

// The lines of a document as they read, markers and tabs included.
QStringList documentLines(const MessageTextView* view)
{
    // Markers such as "1." and the tab after them are plain characters of the block, so they show
    // up in these lines.
    QStringList all;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        all << block.text();
    return all;
}

// Returns the first block whose text starts with start, or an invalid QTextBlock when none does;
// callers check isValid() where that matters.
QTextBlock blockStarting(const MessageTextView* view, const QString& start)
{
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block;
    }
    return {};
}

// The text of a block after its marker and tab, or its whole text.
Extent textExtent(const QTextBlock& block)
{
    // With no tab, indexOf gives -1 and the extent starts at 0. The length drops one for the block
    // separator that QTextBlock::length() counts. For "1.\tx" (length 5) the tab is at 2, so the
    // extent is 1 character from 3, the "x".
    const int tab = int(block.text().indexOf(u'\t'));
    return glyphExtent(block, tab + 1, block.length() - 1 - (tab + 1));
}

// The columns of the view's pixels that are painted, top to bottom, across the rows first to last
// (a quote bar; no letter fills a whole line from its top to its bottom).
QList<int> fullyPaintedColumns(const QImage& image, int first, int last)
{
    // Columns are tested one by one; a column counts only if every row from first to last
    // inclusive is not pure white.
    QList<int> columns;
    // Callers fill the image with white before rendering, so any drawn pixel differs from this
    // value.
    const QRgb background = qRgb(255, 255, 255);
    for (int x = 0; x < image.width(); ++x) {
        bool full = true;
        // Stops at the first white pixel, since one is enough to rule the column out.
        for (int y = first; y <= last && full; ++y)
            full = image.pixel(x, y) != background;
        if (full)
            columns << x;
    }
    return columns;
}

} // namespace

namespace QTest {
// Lets QCOMPARE on two Blocks lists print both sides through describe() when they differ. The
// string is duplicated with qstrdup because QTest frees what toString returns with delete[].
template<>
char* toString(const Blocks& blocks)
{
    QStringList parts;
    for (const MarkdownBlock& b : blocks)
        parts << describe(b);
    // An empty list prints as an empty string.
    return qstrdup(parts.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace QTest

class StatusMarkdownContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a source with the blocks parseBlocks must give, grouped by line ends,
    // headings, bullet lists, numbered lists, quotes and tables.
    void blocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Blocks>("blocks");

        QTest::newRow("empty source gives no blocks") << "" << Blocks{};
        QTest::newRow("blank lines only give no blocks") << "  \n\t\n\u00a0\n" << Blocks{};
        QTest::newRow("two lines form one paragraph") << "one\ntwo" << Blocks{B::paragraph("one\ntwo")};
        QTest::newRow("a blank line splits paragraphs") << "one\n\ntwo" << Blocks{B::paragraph("one"), B::paragraph("two")};
        // A CR LF pair is one line end, so "\r\n\r\n" is a blank line and splits the paragraphs.
        QTest::newRow("CR LF ends lines like LF") << "one\r\ntwo\r\n\r\nthree"
                                                  << Blocks{B::paragraph("one\ntwo"), B::paragraph("three")};
        QTest::newRow("a lone CR ends a line") << "one\rtwo" << Blocks{B::paragraph("one\ntwo")};
        QTest::newRow("form feed and line separator end lines") << "a\fb\u2028c"
                                                                << Blocks{B::paragraph("a\nb\nc")};
        QTest::newRow("paragraph lines keep their leading and trailing blanks")
            << "  first  \n  second" << Blocks{B::paragraph("  first  \n  second")};
        QTest::newRow("a blank line of spaces ends a paragraph") << "a\n   \nb" << Blocks{B::paragraph("a"), B::paragraph("b")};

        QTest::newRow("number sign and space is a level-1 heading") << "# Outage" << Blocks{B::heading(1, "Outage")};
        QTest::newRow("six number signs are level 6") << "###### Six" << Blocks{B::heading(6, "Six")};
        // Only one to six number signs followed by a space make a heading.
        QTest::newRow("seven number signs are text") << "####### Seven" << Blocks{B::paragraph("####### Seven")};
        QTest::newRow("number sign then text is text") << "#hashtag" << Blocks{B::paragraph("#hashtag")};
        QTest::newRow("number sign then tab is text") << "#\tTitle" << Blocks{B::paragraph("#\tTitle")};
        QTest::newRow("a lone number sign is text") << "#" << Blocks{B::paragraph("#")};
        QTest::newRow("heading text is trimmed") << "  ##    Spaced   " << Blocks{B::heading(2, "Spaced")};
        QTest::newRow("a heading ends a paragraph") << "text\n# Head\nmore"
                                                    << Blocks{B::paragraph("text"), B::heading(1, "Head"), B::paragraph("more")};

        QTest::newRow("mixed bullet markers form one list") << "- a\n* b\n+ c" << Blocks{B::unorderedList({"a", "b", "c"})};
        QTest::newRow("indented bullets are items of the same list") << "- a\n    - b" << Blocks{B::unorderedList({"a", "b"})};
        // Only the single space after the marker is taken, so "-   a" keeps two leading spaces in
        // the item.
        QTest::newRow("extra spaces after the marker stay") << "-   a" << Blocks{B::unorderedList({"  a"})};
        QTest::newRow("a lone dash is text") << "-" << Blocks{B::paragraph("-")};
        QTest::newRow("a dash directly followed by text is text") << "-text" << Blocks{B::paragraph("-text")};
        QTest::newRow("a paragraph line ends a bullet list")
            << "- a\nafter" << Blocks{B::unorderedList({"a"}), B::paragraph("after")};

        // The source's numbers are dropped; rendersEachBlock shows such an item drawn as "1."
        // although its source said "3.".
        QTest::newRow("numbered items keep no numbers") << "3. a\n7. b\n9. c" << Blocks{B::orderedList({"a", "b", "c"})};
        QTest::newRow("a blank line gives two numbered lists")
            << "1. a\n\n2. b" << Blocks{B::orderedList({"a"}), B::orderedList({"b"})};
        QTest::newRow("leading zeros and signs are still items")
            << "007. a\n+1. b\n-2. c" << Blocks{B::orderedList({"a", "b", "c"})};
        QTest::newRow("item text is not trimmed") << "1.   spaced" << Blocks{B::orderedList({"  spaced"})};
        QTest::newRow("a closing parenthesis is text") << "1) a" << Blocks{B::paragraph("1) a")};
        QTest::newRow("a full stop without a space is text") << "1.a" << Blocks{B::paragraph("1.a")};
        QTest::newRow("a full stop at the end is text") << "1." << Blocks{B::paragraph("1.")};
        QTest::newRow("a decimal number is text") << "1.5 apples" << Blocks{B::paragraph("1.5 apples")};
        // The twenty digits do not fit in 64 bits, so the line is not an item but a paragraph.
        QTest::newRow("a number past 64 bits is text") << "99999999999999999999. a"
                                                       << Blocks{B::paragraph("99999999999999999999. a")};
        QTest::newRow("a sign without digits is text") << "+. a\n. b" << Blocks{B::paragraph("+. a\n. b")};
        // Only ASCII digits start an item; digits of other scripts leave the line a paragraph.
        QTest::newRow("digits of other scripts are text")
            << QStringLiteral("\u0661. a\n\uff11. b") << Blocks{B::paragraph(QStringLiteral("\u0661. a\n\uff11. b"))};
        QTest::newRow("a blank among the digits is text") << "1 2. a" << Blocks{B::paragraph("1 2. a")};
        QTest::newRow("a number line ends a paragraph")
            << "intro\n1. a" << Blocks{B::paragraph("intro"), B::orderedList({"a"})};

        // Unlike paragraph lines, quote lines do not join: each one is a block of its own.
        QTest::newRow("consecutive quote lines are separate quotes")
            << "> one\n> two" << Blocks{B::quote("one"), B::quote("two")};
        QTest::newRow("a lone greater-than sign is an empty quote") << ">" << Blocks{B::quote("")};
        QTest::newRow("a further greater-than sign stays text") << ">> nested" << Blocks{B::quote("> nested")};

        // Alignment colons are accepted in the delimiter, but the expected block holds only
        // headers and rows.
        QTest::newRow("a table with header, delimiter and body")
            << "| A | B |\n|---|:--:|\n| 1 | 2 |\n| 3 | 4 |"
            << Blocks{B::table({"A", "B"}, {{"1", "2"}, {"3", "4"}})};
        QTest::newRow("a body line without a bar ends the table")
            << "A | B\n--- | ---\n1 | 2\nafter" << Blocks{B::table({"A", "B"}, {{"1", "2"}}), B::paragraph("after")};
        QTest::newRow("two dashes make no table") << "A | B\n-- | --" << Blocks{B::paragraph("A | B\n-- | --")};
        QTest::newRow("a header without a bar makes no table") << "A\n---" << Blocks{B::paragraph("A\n---")};
        QTest::newRow("the delimiter line needs no bar") << "A | B\n---" << Blocks{B::table({"A", "B"}, {})};
        // Traced: outer runs of bars are dropped, and the "||" between A and B leaves an empty
        // cell, so the header is A, "", B and the row is 1, "", 2.
        QTest::newRow("repeated outer bars are ignored, adjacent inner bars give an empty cell")
            << "||A||B||\n---|---\n|1||2|" << Blocks{B::table({"A", "", "B"}, {{"1", "", "2"}})};
        // The block keeps rows at their written lengths; the widget pads and cuts them later (see
        // rendersEachBlock).
        QTest::newRow("short and long rows are kept as written")
            << "A|B\n---|---\n|1|\n1|2|3" << Blocks{B::table({"A", "B"}, {{"1"}, {"1", "2", "3"}})};
        QTest::newRow("a paragraph line above a table ends the paragraph")
            << "intro\nA | B\n---|---" << Blocks{B::paragraph("intro"), B::table({"A", "B"}, {})};
        // The table check runs before the heading check: "# A" stays the text of a header cell.
        QTest::newRow("a heading line with a bar above a delimiter starts a table")
            << "# A | B\n---|---" << Blocks{B::table({"# A", "B"}, {})};
        QTest::newRow("a list-like line with a bar below a table is one more row")
            << "A|B\n---|---\n- x | y" << Blocks{B::table({"A", "B"}, {{"- x", "y"}})};
        // Bars split cells even inside backticks, so the code span is cut in two.
        QTest::newRow("a bar inside inline code splits the cell")
            << "A|B\n---|---\n`a|b`|c" << Blocks{B::table({"A", "B"}, {{"`a", "b`", "c"}})};
    }

    void blocks()
    {
        QFETCH(QString, source);
        QFETCH(Blocks, blocks);
        // On a mismatch the QTest::toString specialization above prints both lists.
        QCOMPARE(StatusMarkdownContent::parseBlocks(source), blocks);
    }

    // The rows show that dashes, colons and the spaces between them pass, while two dashes, an
    // empty cell or any other character fail.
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

    // splitLines yields views into the source; the lambda copies each view into a QString so the
    // lists can be compared.
    void lines()
    {
        const auto split = [](QStringView source) {
            QStringList lines;
            for (QStringView line : StatusMarkdownContent::splitLines(source))
                lines << line.toString();
            return lines;
        };
        // An empty source is still one empty line, not none.
        QCOMPARE(split(QString()), QStringList{QString()});
        // A separator at the very end leaves one more empty line after it, the "" at the end of
        // the list.
        QCOMPARE(split(u"a\n\nb\u0085c\u2029"), (QStringList{"a", "", "b", "c", ""}));
        // "\r\r\n" is a lone CR and then a CR LF: two line ends, hence the empty line between "a"
        // and "b".
        QCOMPARE(split(u"a\r\r\nb"), (QStringList{"a", "", "b"}));
        // CR LF, LF and CR are three line ends, so there are four empty lines.
        QCOMPARE(split(u"\r\n\n\r"), (QStringList{"", "", "", ""}));
    }

    void tableEndIndex()
    {
        const QList<QStringView> lines{u"A|B", u"---|---", u"1|2", u"", u"x"};
        const auto table = StatusMarkdownContent::parseTable(0, lines);
        QVERIFY(table);
        // The blank line at index 3 ends the table and is not consumed, so parsing resumes there.
        QCOMPARE(table->nextLine, 3);
        // Header and delimiter alone give a table with no rows, ending past both lines. The result
        // is dereferenced directly, relying on a table being found.
        QCOMPARE(StatusMarkdownContent::parseTable(0, {u"A|B", u"---"})->nextLine, 2);
        // A header with no delimiter line after it gives an empty result, not a table.
        QVERIFY(!StatusMarkdownContent::parseTable(0, {u"A|B"}));
    }

    // The widget: one text view per run of blocks between tables and one per table, 10 points
    // apart; inside a view the blocks are 10 points apart and list items 5.
    void rendersEachBlock()
    {
        // The source gives six blocks: heading, paragraph, bullet list, numbered list, quote and
        // table. The first five share one text view and the table has its own, hence two layout
        // items.
        StatusMarkdownContent view("# Title\n\nSome *text*\n\n- a\n- b\n\n3. x\n\n> quoted\n\nA|B\n---|---\n|1|\n1|2|3");
        QCOMPARE(view.blocks().size(), 6);
        QCOMPARE(view.layout()->count(), 2);
        QCOMPARE(view.layout()->spacing(), 10);

        auto* text = view.findChild<MessageTextView*>("markdownText");
        QVERIFY(text);
        QCOMPARE(text->flow(), MessageTextView::Flow::wrapping);
        // Inline markup is gone ("*text*" reads "text"). Each list item is a block of its own,
        // marker then tab, and the numbered list starts at "1." though its source said "3.".
        QCOMPARE(documentLines(text), (QStringList{"Title", "Some text", "\u2022\ta", "\u2022\tb", "1.\tx", "quoted"}));
        QCOMPARE(text->accessibleName(), QStringLiteral("Title\nSome text\n\u2022\ta\n\u2022\tb\n1.\tx\nquoted"));
        QList<qreal> spacing;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
            spacing << block.blockFormat().topMargin();
        // In order: the heading has no margin, each new block 10, and the second bullet item 5
        // because it continues the list before it.
        QCOMPARE(spacing, (QList<qreal>{0, 10, 10, 5, 10, 10}));

        // The first fragment of the first block carries the heading's character format.
        const QTextCharFormat heading = text->document()->begin().begin().fragment().charFormat();
        QCOMPARE(heading.fontWeight(), int(QFont::DemiBold));
        QCOMPARE(heading.font().pointSizeF(), textStyleFont(TextStyle::title3).pointSizeF());
        // Formats carry only what they change; over the document's font they give the style's.
        QFont title = textStyleFont(TextStyle::title3);
        title.setWeight(QFont::DemiBold);
        QCOMPARE(heading.font().resolve(text->document()->defaultFont()), title);
        // The "1." block's first fragment is its marker, drawn in the secondary system colour.
        const QTextCharFormat marker = blockStarting(text, "1.").begin().fragment().charFormat();
        QCOMPARE(marker.foreground().color(), SystemColor::secondary());
        const QTextBlockFormat quote = blockStarting(text, "quoted").blockFormat();
        // The quote is marked by the bar colour property, which rightToLeftBlocksLoseNothing also
        // uses to find it.
        QVERIFY(quote.hasProperty(MessageTextView::barColourProperty));
        QCOMPARE(quote.leftMargin(), 13.0);

        auto* table = view.findChild<MessageTextView*>("markdownTable");
        QVERIFY(table);
        // The table flows sideways with its horizontal scroll bar hidden;
        // aWideTableScrollsSideways still scrolls it with the wheel and through the bar's value.
        QCOMPARE(table->flow(), MessageTextView::Flow::sideways);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The header, the divider, then the rows: padded (a missing cell is simply not there),
        // then cut to two columns.
        QCOMPARE(documentLines(table), (QStringList{"A\tB", "", "1", "1\t2"}));
        // (A letter alone is laid out without shaping; that is not part of its font's look.)
        const auto shown = [table](const QTextFragment& fragment) {
            // The fragment's own format is resolved against the table document's font, giving the
            // font the cell is drawn in.
            QFont font = fragment.charFormat().font().resolve(table->document()->defaultFont());
            // Masking with the complement clears just PreferNoShaping and keeps every other
            // strategy bit.
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
            return font;
        };
        // Header cells are the caption style in DemiBold; body cells are the plain subheadline
        // style.
        QFont header = textStyleFont(TextStyle::caption);
        header.setWeight(QFont::DemiBold);
        QCOMPARE(shown(table->document()->begin().begin().fragment()), header);
        QCOMPARE(shown(blockStarting(table, "1\t2").begin().fragment()), textStyleFont(TextStyle::subheadline));
    }

    // Markers of a numbered list have digits of one width, so the items' markers line up digit
    // by digit, and each item's text starts 7 points after its marker, wrapped lines too.
    void numberedMarkersLineUp()
    {
        // Items 1 to 9 have one-digit markers and items 10 to 12 two-digit ones; the long text
        // makes every item wrap at 200 pixels.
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
            // Records the x of each marker's full stop. With digits w wide and markers starting at
            // 0, "1." has its stop at w and "12." at 2w.
            dots << first.cursorToX(block.text().indexOf(u'.'));
            const qreal indent = block.blockFormat().leftMargin();
            // The text after the tab starts at the block's left margin, and so does the wrapped
            // second line: a hanging indent.
            QCOMPARE(first.cursorToX(block.text().indexOf(u'\t') + 1), indent);
            QVERIFY(block.layout()->lineCount() > 1);
            QCOMPARE(block.layout()->lineAt(1).x(), indent);
        }
        // Entries 1 to 8 are items 2 to 9, all with one-digit markers like item 1.
        for (int k = 1; k < 9; ++k)
            QCOMPARE(dots.at(k), dots.at(0));
        // Entries 9 to 11 are items 10 to 12, two digits wide, so their stop sits at twice the
        // first item's.
        for (int k = 9; k < 12; ++k)
            QCOMPARE(dots.at(k), 2 * dots.at(0));
    }

    // The gap before a cell is never part of a link and has no line through it, whatever the cell
    // starts with.
    void theGapsBetweenCellsAreNeitherLinksNorStruckOut()
    {
        // One body row whose cells are plain, a link, struck out, code and bold, after a header
        // row of plain letters.
        StatusMarkdownContent content(QStringLiteral("| a | b | c | d | e |\n|---|---|---|---|---|\n"
                                                     "| x | [link](https://example.com) | ~~gone~~ | `code` | **1** |"));
        const auto* table = content.findChild<MessageTextView*>("markdownTable");
        QVERIFY(table);
        int tabs = 0;
        for (QTextBlock row = table->document()->begin(); row.isValid(); row = row.next()) {
            for (auto it = row.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Only fragments holding a tab are checked, since a tab that joined a styled
                // fragment would take on its link or strike-out format.
                if (!fragment.text().contains(u'\t'))
                    continue;
                tabs += int(fragment.text().count(u'\t'));
                QVERIFY2(!fragment.charFormat().isAnchor(), qPrintable(fragment.text()));
                QVERIFY2(!fragment.charFormat().fontStrikeOut(), qPrintable(fragment.text()));
            }
        }
        // Two text rows of five cells, with four tabs each, make 8; the empty divider block has
        // none.
        QCOMPARE(tabs, 8);
        // shownText leaves out the divider and all markup, joining cells with tabs and rows with
        // newlines.
        QCOMPARE(table->shownText(), QStringLiteral("a\tb\tc\td\te\nx\tlink\tgone\tcode\t1"));
    }

    // Each table is a view of its own: past maxTables of them, a table shows as a paragraph of its
    // rows, so a message of thousands of small tables opens in time; its text is all there.
    void tablesPastTheMostShowAsParagraphs()
    {
        QString source;
        // Each table is preceded by a "Table k:" paragraph, and its second header cell is
        // emphasised.
        for (qsizetype k = 0; k < StatusMarkdownContent::maxTables + 3; ++k)
            source += QStringLiteral("Table %1:\n\n| id | *state* |\n|---|---|\n| %1 | ok |\n\n").arg(k);
        StatusMarkdownContent content(source);
        // Only the first maxTables tables get a table view of their own.
        QCOMPARE(content.findChildren<MessageTextView*>("markdownTable").size(), StatusMarkdownContent::maxTables);
        const QList<MessageTextView*> texts = content.findChildren<MessageTextView*>("markdownText");
        // Each of the first maxTables tables has a text view before it for its "Table k:"
        // paragraph. Everything after the last table view, converted tables included, shares one
        // more text view.
        QCOMPARE(texts.size(), StatusMarkdownContent::maxTables + 1);
        const QString last = texts.last()->shownText();
        // A converted table reads as its rows with cells joined by " | ", emphasis markers dropped
        // and the delimiter line left out.
        for (qsizetype k = StatusMarkdownContent::maxTables; k < StatusMarkdownContent::maxTables + 3; ++k)
            QVERIFY2(last.contains(QStringLiteral("Table %1:\nid | state\n%1 | ok").arg(k)), qPrintable(last));
        // Adding the comparison's bool counts the table blocks: converted tables are not table
        // blocks in blocks() either.
        qsizetype tables = 0;
        for (const MarkdownBlock& block : content.blocks())
            tables += block.kind == MarkdownBlock::Kind::table;
        QCOMPARE(tables, StatusMarkdownContent::maxTables);
    }

    // A table of more columns than the message has room for keeps every row on one line and
    // every column at its width, inside a view as wide as the message and as tall as all its
    // rows; the view scrolls sideways to the very end of the last column, and the table does not
    // widen the window.
    void aWideTableScrollsSideways()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Columns narrower than half the window: none of them wraps.
        auto* view = new StatusMarkdownContent(QStringLiteral("A|B|C|D|E|F|G|H|I|J|K\n") + QStringLiteral("---|").repeated(10)
                                                   + QStringLiteral("---\n") + QString(15, u'x')
                                                   + (u'|' + QString(15, u'y')).repeated(9) + QStringLiteral("|z\nshort|row|here"),
                                               &window);
        layout->addWidget(view);
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* table = view->findChild<MessageTextView*>("markdownTable");
        QTextDocument* document = table->document();

        // Every row one line, no cell wrapped; the last column starts past all the others.
        QCOMPARE(document->blockCount(), 4);
        // The one-character divider block is skipped; every other block must be a single laid-out
        // line.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.length() > 1)
                QCOMPARE(block.layout()->lineCount(), 1);
        }
        const QTextBlock longRow = blockStarting(table, "xxx");
        const int z = int(longRow.text().indexOf(u'z'));
        // From the row's start up to the character before the tab that precedes "z", so every cell
        // except the last.
        const Extent ys = glyphExtent(longRow, 0, z - 1);
        const Extent lastCell = glyphExtent(longRow, z, 1);
        QVERIFY(lastCell.left > ys.right);
        QVERIFY(document->size().width() >= lastCell.right);
        // A document wider than twice the 300-pixel window shows that the columns were laid out at
        // their own widths and not squeezed into the view.
        QVERIFY(document->size().width() > 2 * 300);

        // As wide as the message, as tall as its rows, and the message no wider than the window.
        QCOMPARE(table->width(), view->width());
        // Rounding the document height up means the viewport holds every row with no vertical
        // scrolling.
        QVERIFY(table->viewport()->height() >= qCeil(document->size().height()));
        QVERIFY(window.minimumSizeHint().width() <= 300);

        // Scrolled all the way, the end of the last column is in view.
        QWheelEvent wheel(QPointF(10, 10), table->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(-120, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A horizontal wheel step must scroll the table, though its scroll bar is never shown.
        QApplication::sendEvent(table->viewport(), &wheel);
        QVERIFY(table->horizontalScrollBar()->value() > 0);
        // At the maximum, value plus viewport width is the right edge of what is shown, which must
        // reach the right of the "z" glyph.
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        const int shownRight = table->horizontalScrollBar()->value() + table->viewport()->width();
        QVERIFY(shownRight >= qFloor(lastCell.right));
    }

    // Blocks with furniture (a marker, a quote bar, columns) keep it on the layout's leading side
    // and their text beside it, reading in the text's own direction; nothing is cut at either
    // edge, whichever direction the layout and the text have.
    void rightToLeftBlocksLoseNothing_data()
    {
        // Six rows: both layout directions, each with Hebrew, Arabic and Latin text, and a short
        // header word in the same script as the text.
        QTest::addColumn<Qt::LayoutDirection>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("header");
        const QString hebrew = QStringLiteral("\u05de\u05e1\u05d3 \u05d4\u05e0\u05ea\u05d5\u05e0\u05d9\u05dd "
                                              "\u05d7\u05d6\u05e8 \u05dc\u05e4\u05e2\u05d5\u05dc, "
                                              "\u05d5\u05d4\u05db\u05ea\u05d9\u05d1\u05d4 \u05e2\u05d5\u05d1\u05d3\u05ea "
                                              "\u05e9\u05d5\u05d1 (v2).");
        const QString arabic = QStringLiteral("\u0639\u0627\u062f\u062a \u0642\u0627\u0639\u062f\u0629 "
                                              "\u0627\u0644\u0628\u064a\u0627\u0646\u0627\u062a "
                                              "\u0625\u0644\u0649 \u0627\u0644\u0639\u0645\u0644 "
                                              "\u0645\u062c\u062f\u062f\u064b\u0627.");
        const QString latin = QStringLiteral("The database is back, and writes go through again (v2).");
        QTest::newRow("left-to-right layout, Hebrew text") << Qt::LeftToRight << hebrew << QStringLiteral("\u05de\u05e6\u05d1");
        QTest::newRow("left-to-right layout, Arabic text") << Qt::LeftToRight << arabic << QStringLiteral("\u062d\u0627\u0644\u0629");
        QTest::newRow("right-to-left layout, Latin text") << Qt::RightToLeft << latin << QStringLiteral("State");
        QTest::newRow("right-to-left layout, Hebrew text") << Qt::RightToLeft << hebrew << QStringLiteral("\u05de\u05e6\u05d1");
        QTest::newRow("right-to-left layout, Arabic text") << Qt::RightToLeft << arabic << QStringLiteral("\u062d\u0627\u0644\u0629");
        QTest::newRow("left-to-right layout, Latin text") << Qt::LeftToRight << latin << QStringLiteral("State");
    }

    void rightToLeftBlocksLoseNothing()
    {
        QFETCH(Qt::LayoutDirection, layout);
        QFETCH(QString, text);
        QFETCH(QString, header);
        const bool rtl = layout == Qt::RightToLeft;
        // %2 is the header word and %1 the text. The bullet item repeats the text so it wraps, the
        // quote repeats it three times, and the table mixes both in its rows. "7." is drawn as
        // "1.".
        const QString source = QStringLiteral("# %2\n\n%2\n\n- %1 %1\n\n7. %1\n\n> %1 %1 %1\n\n%2 | %2 %2\n--- | ---\n%1 | %2\n%2 | %1")
                                   .arg(text, header);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new StatusMarkdownContent(source, &window);
        column->addWidget(view);
        // Set before showing, so the first layout the test measures is in the chosen direction.
        window.setLayoutDirection(layout); // the message is built again in the new direction
        window.resize(420, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* flow = view->findChild<MessageTextView*>("markdownText");
        QVERIFY(flow);
        const qreal width = flow->viewport()->width();
        // The document wraps at exactly the viewport width, so 0 and width are the edges every
        // extent below is checked against.
        QCOMPARE(flow->document()->textWidth(), width);
        constexpr qreal slack = 2; // a glyph's side bearing

        // Each item: the marker inside the view on the leading side, the text beside it, wrapped
        // lines too, and nothing past either edge.
        for (const QString& marker : {QStringLiteral("\u2022"), QStringLiteral("1.")}) {
            // Finds the bullet item first and then the numbered item by its drawn marker "1.".
            const QTextBlock item = blockStarting(flow, marker);
            QVERIFY2(item.isValid(), qPrintable(marker));
            const Extent mark = glyphExtent(item, 0, int(marker.size()));
            const Extent words = textExtent(item);
            QVERIFY(mark.isValid() && words.isValid());
            QVERIFY2(mark.left >= -slack && mark.right <= width + slack, qPrintable(marker));
            QVERIFY2(words.left >= -slack && words.right <= width + slack, qPrintable(marker));
            // Measured on the leading side: in a right-to-left layout the marker is to the right
            // of the text, so the gap runs from the text's right edge to the marker's left.
            const qreal gap = rtl ? mark.left - words.right : words.left - mark.right;
            QVERIFY2(gap > 0 && gap < 16, qPrintable(QStringLiteral("%1: gap %2").arg(marker).arg(gap)));
            if (marker == QStringLiteral("\u2022"))
                QVERIFY(item.layout()->lineCount() > 1);
        }

        // Each text reads in its own direction beside its marker or bar: on its last line, the
        // first letter on the side the text starts from, and the full stop that ends it (every text
        // here ends in one) on the other.
        const bool rightToLeftText = text.front().direction() == QChar::DirR || text.front().direction() == QChar::DirAL;
        // Uses the block's last line. It skips from the line's start past anything not a letter
        // (digits, brackets, spaces) to the first letter, and finds the last full stop.
        const auto readsInItsOwnDirection = [&](const QTextBlock& block) {
            const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
            const int stop = int(block.text().lastIndexOf(u'.'));
            int first = last.textStart();
            while (first < stop && !block.text().at(first).isLetter())
                ++first;
            const Extent letter = glyphExtent(block, first, 1);
            const Extent end = glyphExtent(block, stop, 1);
            // In right-to-left text the stop must end at or left of the first letter, and in
            // left-to-right text start at or right of it, each within slack.
            return first < stop && letter.isValid() && end.isValid()
                && (rightToLeftText ? end.right <= letter.left + slack : end.left >= letter.right - slack);
        };
        QVERIFY(readsInItsOwnDirection(blockStarting(flow, QStringLiteral("\u2022"))));

        // Headings and paragraphs keep to the leading side too, each reading in its own direction.
        for (const QTextBlock& block : {flow->document()->begin(), flow->document()->begin().next()}) {
            // The first two blocks are the heading and the paragraph, both holding the header word
            // only.
            QCOMPARE(block.text(), header);
            const Extent words = textExtent(block);
            // The extra pixel allows for the right edge at width minus one in a right-to-left
            // layout.
            QVERIFY2(rtl ? words.right >= width - slack - 1 : words.left <= slack,
                     qPrintable(QStringLiteral("%1 to %2 of %3").arg(words.left).arg(words.right).arg(width)));
        }

        // The quote: its bar at the leading edge and its text next to the bar.
        QTextBlock quote = flow->document()->begin();
        // Walks to the first block carrying the bar colour property, which is how a quote block is
        // known.
        while (quote.isValid() && !quote.blockFormat().hasProperty(MessageTextView::barColourProperty))
            quote = quote.next();
        QVERIFY(quote.isValid());
        QVERIFY(quote.layout()->lineCount() > 1);
        // The quote's whole text, separator excluded, must lie inside the view.
        const Extent quoted = glyphExtent(quote, 0, quote.length() - 1);
        QVERIFY(quoted.left >= -slack && quoted.right <= width + slack);
        QVERIFY(readsInItsOwnDirection(quote));
        // The white fill is the background that fullyPaintedColumns compares against.
        QImage image(flow->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        flow->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRectF box = flow->document()->documentLayout()->blockBoundingRect(quote);
        // Only rows strictly inside the quote's bounding box are scanned, one pixel in from its
        // top and bottom.
        const QList<int> bar = fullyPaintedColumns(image, int(box.top()) + 1, int(box.bottom()) - 1);
        // The bar is exactly three pixel columns wide; no letter fills the block's full height, so
        // no other columns qualify.
        QVERIFY2(bar.size() == 3, qPrintable(QStringLiteral("%1 columns").arg(bar.size())));
        if (rtl) {
            // In a right-to-left layout the bar ends at the view's last pixel column.
            QCOMPARE(bar.last(), flow->width() - 1);
            const qreal gap = bar.first() - quoted.right;
            QVERIFY2(gap > 5 && gap < 15, qPrintable(QString::number(gap)));
        } else {
            QCOMPARE(bar.first(), 0);
            // Measured from the pixel after the bar to the text's left edge.
            const qreal gap = quoted.left - (bar.last() + 1);
            QVERIFY2(gap > 5 && gap < 15, qPrintable(QString::number(gap)));
        }

        // The table: columns from the leading side, every cell under its header and inside the
        // table, the table itself on the leading side of the message. A cell too long for the
        // room its column has goes on in lines of their own that reach the column with tabs: each
        // line is checked as a cell of its column.
        auto* table = view->findChild<MessageTextView*>("markdownTable");
        QVERIFY(table);
        // Cells are checked against the document's width, which is wider than the view when the
        // table scrolls sideways.
        const qreal tableWidth = table->document()->size().width();
        QList<QList<Extent>> rows; // a cell's extent, invalid where a line leaves the column out
        for (QTextBlock row = table->document()->begin(); row.isValid(); row = row.next()) {
            // The divider is an empty block: its length of 1 is only its separator.
            if (row.length() <= 1)
                continue; // the divider
            QList<Extent> cells;
            int start = 0;
            // Each cell's start moves on by the cell's length plus one for its tab; in "ab\tc",
            // "ab" starts at 0 and "c" at 3.
            for (const QString& cell : row.text().split(u'\t')) {
                cells << glyphExtent(row, start, int(cell.size()));
                start += int(cell.size()) + 1;
            }
            // Every line, continuation lines of a long cell included, has exactly one tab: a line
            // holding only the second column starts with the tab, so its first part is empty.
            QCOMPARE(cells.size(), 2);
            for (const Extent& cell : cells)
                QVERIFY(!cell.isValid() || (cell.left >= -slack && cell.right <= tableWidth + slack));
            rows << cells;
        }
        const auto startsRow = [](const QList<Extent>& cells) { return cells[0].isValid(); };
        // Three lines start with a first-column cell: the header and the two body rows. All the
        // others are continuations.
        QCOMPARE(std::count_if(rows.cbegin(), rows.cend(), startsRow), 3);
        const QList<Extent>& head = rows.first();
        QVERIFY(head[0].isValid() && head[1].isValid());
        // The header row must put the first column on the leading side of the second.
        if (rtl)
            QVERIFY(head[0].left > head[1].right);
        else
            QVERIFY(head[0].right < head[1].left);
        for (const QList<Extent>& cells : rows) {
            for (int c = 0; c < 2; ++c) {
                if (!cells[c].isValid())
                    continue;
                // Each cell's leading edge lines up, within slack, with its header's leading edge.
                const qreal leading = rtl ? cells[c].right : cells[c].left;
                const qreal headerLeading = rtl ? head[c].right : head[c].left;
                QVERIFY2(qAbs(leading - headerLeading) <= slack,
                         qPrintable(QStringLiteral("column %1: %2 against %3").arg(c).arg(leading).arg(headerLeading)));
            }
            // The first column ends before the second begins.
            if (rtl)
                QVERIFY((!cells[0].isValid() || cells[0].left > head[1].right)
                        && (!cells[1].isValid() || head[0].left > cells[1].right));
            else
                QVERIFY((!cells[0].isValid() || cells[0].right < head[1].left)
                        && (!cells[1].isValid() || head[0].right < cells[1].left));
        }
        // The table view sits against the message's leading edge: its right at the last pixel when
        // right to left, its left at 0 otherwise.
        if (rtl)
            QCOMPARE(table->geometry().right(), view->width() - 1);
        else
            QCOMPARE(table->geometry().left(), 0);

        // A screen reader reads the text, without the marks that set its direction.
        QVERIFY(flow->accessibleName().contains(text));
        // The table's accessible name holds the text too, as it does for the flow above.
        QVERIFY(table->accessibleName().contains(text));
    }

    void markupInTheSourceIsShownNotInterpreted()
    {
        // The tags and the entity-like ampersand must come out as the characters written, not as
        // markup.
        const QString source = QStringLiteral("<img src=\"file:///etc/passwd\"> & <b>bold</b>");
        StatusMarkdownContent view(source);
        auto* text = view.findChild<MessageTextView*>("markdownText");
        QVERIFY(text);
        // The plain text equals the source character for character, so no tag was read as markup.
        QCOMPARE(text->document()->toPlainText(), source);
        QCOMPARE(text->accessibleName(), source);
        // The view follows no link by itself; aClickedLinkOpens shows a click still reaching the
        // desktop's URL handler.
        QVERIFY(!text->openExternalLinks());
        QVERIFY(!text->openLinks());
    }

    void aSourceChangeRebuilds()
    {
        // Two paragraphs and no table make one text view, hence one layout item.
        StatusMarkdownContent view("one\n\ntwo");
        QCOMPARE(view.layout()->count(), 1);
        // An empty source leaves no layout item and no block.
        view.setSource(QString());
        QCOMPARE(view.layout()->count(), 0);
        QVERIFY(view.blocks().isEmpty());
    }

    // The same message read again (after an action on its incident) stays as it is shown, with
    // what the user selected in it.
    void theSameSourceAgainKeepsWhatIsShown()
    {
        StatusMarkdownContent view(QStringLiteral("one\n\ntwo"));
        auto* text = view.findChild<MessageTextView*>();
        QVERIFY(text);
        QTextCursor selected(text->document());
        selected.setPosition(1);
        // Selects characters 1 to 3 of "one", which is "ne".
        selected.setPosition(3, QTextCursor::KeepAnchor);
        text->setTextCursor(selected);
        view.setSource(QStringLiteral("one\n\ntwo"));
        // The same source keeps the very same view object, compared by pointer, and so its
        // selection.
        QCOMPARE(view.findChild<MessageTextView*>(), text);
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("ne"));
        // A different source rebuilds; the last block now holds "three".
        view.setSource(QStringLiteral("one\n\nthree"));
        QCOMPARE(view.blocks().last().text, QStringLiteral("three"));
    }

    void linksOpenOnlyForWebAndMailAddresses_data()
    {
        // Each row holds an address and whether MessageLink::open must pass it to the desktop.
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

    void linksOpenOnlyForWebAndMailAddresses()
    {
        QFETCH(QString, href);
        QFETCH(bool, opened);
        UrlRecorder recorder;
        // A handler is registered for all six schemes, so a link that open refused would have been
        // recorded had it been passed on. The handlers are removed at once so they do not reach
        // later tests.
        for (const char* scheme : {"http", "https", "mailto", "file", "app", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
        MessageLink::open(href);
        for (const char* scheme : {"http", "https", "mailto", "file", "app", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Nothing recorded means MessageLink::open itself declined the address.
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
        // The expected address is compared as encoded text, so the percent-encoding open produces
        // is part of what is checked.
        QTest::addColumn<QString>("opened"); // empty: not a link, nothing opens

        const QString to = QStringLiteral("mailto:ops@example.com");
        QTest::newRow("an address alone opens as it is") << to << to;
        // subject and body are the only query keys kept; every other key is removed.
        QTest::newRow("subject and body are kept") << to + "?subject=Outage&body=Hi%20there" << to + "?subject=Outage&body=Hi%20there";
        QTest::newRow("attach is dropped") << to + "?attach=/etc/passwd" << to;
        QTest::newRow("attachment is dropped, the subject kept")
            << to + "?subject=x&attachment=/home/u/.ssh/id_rsa" << to + "?subject=x";
        QTest::newRow("an upper-case key is dropped too") << to + "?ATTACH=/etc/passwd&body=b" << to + "?body=b";
        // Keys are compared after percent-decoding, so an escaped spelling of a dropped key is
        // dropped too.
        QTest::newRow("a percent-encoded key is read decoded") << to + "?%61ttach=/etc/passwd" << to;
        QTest::newRow("a key encoded whole is read decoded") << to + "?%41%54%54%41%43%48=/etc/passwd" << to;
        QTest::newRow("recipients in the query are dropped") << to + "?cc=a@example.com&bcc=b@example.com&to=c@example.com" << to;
        // A key matched without regard to case is written out in lower case.
        QTest::newRow("a key of any case that is the subject is kept")
            << to + "?SUBJECT=x" << to + "?subject=x";
        QTest::newRow("an encoded separator stays inside the subject")
            << to + "?subject=a%26attach%3D%2Fetc%2Fpasswd" << to + "?subject=a%26attach%3D%2Fetc%2Fpasswd";
        // A semicolon does not separate fields: it and what follows stay in the subject,
        // percent-encoded.
        QTest::newRow("a semicolon cannot start a field") << to + "?subject=x;attach=/etc/passwd"
                                                          << to + "?subject=x%3Battach%3D%2Fetc%2Fpasswd";
        QTest::newRow("only the first subject counts") << to + "?subject=a&subject=b" << to + "?subject=a";
        QTest::newRow("a fragment is dropped") << to + "#attach=/etc/passwd" << to;
        // An encoded query separator inside the recipient part refuses the whole link rather than
        // being cut off.
        QTest::newRow("a field hidden in the recipients refuses the link")
            << "mailto:ops@example.com%3Fattach=/etc/passwd" << "";
        QTest::newRow("a field doubly hidden in the recipients refuses the link")
            << "mailto:ops@example.com%253Fattach=/etc/passwd" << "";
        QTest::newRow("an ampersand in the recipients refuses the link")
            << "mailto:ops@example.com%26attach=/etc/passwd" << "";
        QTest::newRow("a mail address with a host part refuses the link") << "mailto://evil.example/x" << "";
        // A query with no recipient before it refuses the link.
        QTest::newRow("no recipient refuses the link") << "mailto:?attach=/etc/passwd" << "";
    }

    void mailLinksCarryOnlyTheAddress()
    {
        QFETCH(QString, href);
        QFETCH(QString, opened);
        // The address is the target of a markdown link, so the view parses it the way a message
        // would.
        StatusMarkdownContent view(QStringLiteral("[write to us](%1)").arg(href));
        auto* text = view.findChild<MessageTextView*>("markdownText");
        QStringList anchors;
        // A refused address leaves no link in the view, so anchors is empty and the words show as
        // plain text.
        for (const MessageTextView::Link& link : text->links())
            anchors << link.href;
        QCOMPARE(anchors, opened.isEmpty() ? QStringList{} : QStringList{opened});

        // What the desktop gets, from the shown link and from the address as written.
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
        for (const QString& link : anchors)
            QCOMPARE(MessageLink::open(link), true);
        // The address as written opens only when the row expects a link at all.
        QCOMPARE(MessageLink::open(href), !opened.isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QStringList received;
        for (const QUrl& url : recorder.opened)
            received << QString::fromLatin1(url.toEncoded());
        // Two identical copies are expected, one from the shown link and one from the raw address,
        // because both reach the desktop in the same reduced form.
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
        // Control with these wheel steps, three up and one down, would zoom in overall if it
        // zoomed.
        for (int delta : {120, 120, -120, 480}) {
            QWheelEvent wheel(QPointF(10, 10), text->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(text->viewport(), &wheel);
        }
        // Handles any event the wheel events left queued before the fonts and size are read.
        QCoreApplication::processEvents();
        QCOMPARE(text->font(), font);
        QCOMPARE(text->document()->defaultFont(), documentFont);
        QCOMPARE(text->document()->size(), size);
        // The message itself keeps the window's font, so nothing above the text view was zoomed
        // either.
        QCOMPARE(view->font(), window.font());
    }

    void aClickedLinkOpens()
    {
        QWidget window;
        // The ampersand and query in the address must reach the handler unchanged.
        auto* view = new StatusMarkdownContent("See [the status](https://status.example.com/x?a=1&b=2).", &window);
        view->resize(400, 100);
        window.resize(400, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = view->findChild<MessageTextView*>("markdownText");
        QTextCursor onLink(text->document());
        // "See the st" is 10 characters, so position 10 falls inside the link's words "the status"
        // in the shown text "See the status.".
        onLink.setPosition(QStringLiteral("See the st").size());
        // The click lands at the centre of the caret rectangle at that position, which is on the
        // link.
        const QPoint point = text->cursorRect(onLink).center();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Exactly one URL opens, equal to the whole address with its query intact.
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://status.example.com/x?a=1&b=2")});
    }
};

// Provides main(), which creates the application object the widgets in these tests need and runs
// every slot.
QTEST_MAIN(StatusMarkdownContentTest)
#include "StatusMarkdownContentTest.moc"
