// The message renderer: the block grammar as tables, then the widget it builds.
#include "InlineMarkdown.h"
#include "StatusMarkdownContent.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include "UrlRecorder.h"

using Blocks = QList<MarkdownBlock>;
using B = MarkdownBlock;

namespace {

QString describe(const MarkdownBlock& b)
{
    static const char* const kinds[] = {"heading", "paragraph", "unorderedList", "orderedList", "quote", "table"};
    QString text = QString::fromLatin1(kinds[int(b.kind)]);
    if (b.kind == B::Kind::heading)
        text += QString::number(b.level);
    text += QStringLiteral("(") + b.text + b.items.join(u'|') + b.headers.join(u'|');
    for (const QStringList& row : b.rows)
        text += QStringLiteral(" / ") + row.join(u'|');
    return text + u')';
}

} // namespace

namespace QTest {
template<>
char* toString(const Blocks& blocks)
{
    QStringList parts;
    for (const MarkdownBlock& b : blocks)
        parts << describe(b);
    return qstrdup(parts.join(QStringLiteral(", ")).toUtf8().constData());
}
} // namespace QTest

class StatusMarkdownContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Blocks>("blocks");

        QTest::newRow("empty source gives no blocks") << "" << Blocks{};
        QTest::newRow("blank lines only give no blocks") << "  \n\t\n\u00a0\n" << Blocks{};
        QTest::newRow("two lines form one paragraph") << "one\ntwo" << Blocks{B::paragraph("one\ntwo")};
        QTest::newRow("a blank line splits paragraphs") << "one\n\ntwo" << Blocks{B::paragraph("one"), B::paragraph("two")};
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
        QTest::newRow("seven number signs are text") << "####### Seven" << Blocks{B::paragraph("####### Seven")};
        QTest::newRow("number sign then text is text") << "#hashtag" << Blocks{B::paragraph("#hashtag")};
        QTest::newRow("number sign then tab is text") << "#\tTitle" << Blocks{B::paragraph("#\tTitle")};
        QTest::newRow("a lone number sign is text") << "#" << Blocks{B::paragraph("#")};
        QTest::newRow("heading text is trimmed") << "  ##    Spaced   " << Blocks{B::heading(2, "Spaced")};
        QTest::newRow("a heading ends a paragraph") << "text\n# Head\nmore"
                                                    << Blocks{B::paragraph("text"), B::heading(1, "Head"), B::paragraph("more")};

        QTest::newRow("mixed bullet markers form one list") << "- a\n* b\n+ c" << Blocks{B::unorderedList({"a", "b", "c"})};
        QTest::newRow("indented bullets are items of the same list") << "- a\n    - b" << Blocks{B::unorderedList({"a", "b"})};
        QTest::newRow("extra spaces after the marker stay") << "-   a" << Blocks{B::unorderedList({"  a"})};
        QTest::newRow("a lone dash is text") << "-" << Blocks{B::paragraph("-")};
        QTest::newRow("a dash directly followed by text is text") << "-text" << Blocks{B::paragraph("-text")};
        QTest::newRow("a paragraph line ends a bullet list")
            << "- a\nafter" << Blocks{B::unorderedList({"a"}), B::paragraph("after")};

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
        QTest::newRow("a number past 64 bits is text") << "99999999999999999999. a"
                                                       << Blocks{B::paragraph("99999999999999999999. a")};
        QTest::newRow("a number line ends a paragraph")
            << "intro\n1. a" << Blocks{B::paragraph("intro"), B::orderedList({"a"})};

        QTest::newRow("consecutive quote lines are separate quotes")
            << "> one\n> two" << Blocks{B::quote("one"), B::quote("two")};
        QTest::newRow("a lone greater-than sign is an empty quote") << ">" << Blocks{B::quote("")};
        QTest::newRow("a further greater-than sign stays text") << ">> nested" << Blocks{B::quote("> nested")};

        QTest::newRow("a table with header, delimiter and body")
            << "| A | B |\n|---|:--:|\n| 1 | 2 |\n| 3 | 4 |"
            << Blocks{B::table({"A", "B"}, {{"1", "2"}, {"3", "4"}})};
        QTest::newRow("a body line without a bar ends the table")
            << "A | B\n--- | ---\n1 | 2\nafter" << Blocks{B::table({"A", "B"}, {{"1", "2"}}), B::paragraph("after")};
        QTest::newRow("two dashes make no table") << "A | B\n-- | --" << Blocks{B::paragraph("A | B\n-- | --")};
        QTest::newRow("a header without a bar makes no table") << "A\n---" << Blocks{B::paragraph("A\n---")};
        QTest::newRow("the delimiter line needs no bar") << "A | B\n---" << Blocks{B::table({"A", "B"}, {})};
        QTest::newRow("repeated outer bars are ignored, adjacent inner bars give an empty cell")
            << "||A||B||\n---|---\n|1||2|" << Blocks{B::table({"A", "", "B"}, {{"1", "", "2"}})};
        QTest::newRow("short and long rows are kept as written")
            << "A|B\n---|---\n|1|\n1|2|3" << Blocks{B::table({"A", "B"}, {{"1"}, {"1", "2", "3"}})};
        QTest::newRow("a paragraph line above a table ends the paragraph")
            << "intro\nA | B\n---|---" << Blocks{B::paragraph("intro"), B::table({"A", "B"}, {})};
        QTest::newRow("a heading line with a bar above a delimiter starts a table")
            << "# A | B\n---|---" << Blocks{B::table({"# A", "B"}, {})};
        QTest::newRow("a list-like line with a bar below a table is one more row")
            << "A|B\n---|---\n- x | y" << Blocks{B::table({"A", "B"}, {{"- x", "y"}})};
        QTest::newRow("a bar inside inline code splits the cell")
            << "A|B\n---|---\n`a|b`|c" << Blocks{B::table({"A", "B"}, {{"`a", "b`", "c"}})};
    }

    void blocks()
    {
        QFETCH(QString, source);
        QFETCH(Blocks, blocks);
        QCOMPARE(StatusMarkdownContent::parseBlocks(source), blocks);
    }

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

    void lines()
    {
        QCOMPARE(StatusMarkdownContent::splitLines(QString()), QStringList{QString()});
        QCOMPARE(StatusMarkdownContent::splitLines("a\n\nb\u0085c\u2029"), (QStringList{"a", "", "b", "c", ""}));
        QCOMPARE(StatusMarkdownContent::splitLines("a\r\r\nb"), (QStringList{"a", "", "b"}));
    }

    void tableEndIndex()
    {
        const QStringList lines{"A|B", "---|---", "1|2", "", "x"};
        const auto table = StatusMarkdownContent::parseTable(0, lines);
        QVERIFY(table);
        QCOMPARE(table->nextLine, 3);
        QCOMPARE(StatusMarkdownContent::parseTable(0, {"A|B", "---"})->nextLine, 2);
        QVERIFY(!StatusMarkdownContent::parseTable(0, {"A|B"}));
    }

    // The widget: one view per block, 10 points apart; tables padded or cut to the header width.
    void rendersEachBlock()
    {
        StatusMarkdownContent view("# Title\n\nSome *text*\n\n- a\n- b\n\n3. x\n\n> quoted\n\nA|B\n---|---\n|1|\n1|2|3");
        QCOMPARE(view.blocks().size(), 6);
        QCOMPARE(view.layout()->count(), 6);
        QCOMPARE(view.layout()->spacing(), 10);

        auto* heading = view.findChild<QLabel*>("markdownHeading");
        QVERIFY(heading);
        QCOMPARE(heading->accessibleName(), QStringLiteral("Title"));
        QCOMPARE(heading->font().weight(), QFont::DemiBold);

        auto* ordered = view.findChild<QWidget*>("markdownOrderedList");
        QCOMPARE(ordered->findChild<QLabel*>("marker")->text(), QStringLiteral("1."));
        auto* bullets = view.findChild<QWidget*>("markdownBulletList");
        QCOMPARE(bullets->findChildren<QLabel*>("marker").size(), 2);
        QCOMPARE(bullets->findChild<QLabel*>("marker")->text(), QStringLiteral("\u2022"));

        auto* table = view.findChild<QScrollArea*>("markdownTable");
        QVERIFY(table);
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!table->widget()->autoFillBackground()); // no lighter strip behind the table
        QStringList cells;
        for (QLabel* cell : table->findChildren<QLabel*>("tableCell"))
            cells << cell->accessibleName();
        QCOMPARE(cells, (QStringList{"1", "", "1", "2"})); // padded, then cut to two columns
    }

    void markupInTheSourceIsShownNotInterpreted()
    {
        StatusMarkdownContent view("<img src=\"file:///etc/passwd\"> & <b>bold</b>");
        auto* label = view.findChild<QLabel*>("markdownText");
        QVERIFY(label);
        QCOMPARE(label->accessibleName(), QStringLiteral("<img src=\"file:///etc/passwd\"> & <b>bold</b>"));
        QVERIFY(!label->text().contains(QStringLiteral("<img")));
        QVERIFY(!label->text().contains(QStringLiteral("<b>bold")));
        QVERIFY(!label->openExternalLinks());
    }

    void aSourceChangeRebuilds()
    {
        StatusMarkdownContent view("one\n\ntwo");
        QCOMPARE(view.layout()->count(), 2);
        view.setSource(QString());
        QCOMPARE(view.layout()->count(), 0);
        QVERIFY(view.blocks().isEmpty());
    }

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
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(recorder.opened.first(), QUrl(href));
    }

    void aClickedLinkOpensThroughTheLabel()
    {
        StatusMarkdownContent view("See [the status](https://status.example.com/x?a=1&b=2).");
        auto* label = view.findChild<QLabel*>("markdownText");
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        Q_EMIT label->linkActivated(QStringLiteral("https://status.example.com/x?a=1&b=2"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://status.example.com/x?a=1&b=2")});
        QVERIFY(label->text().contains(QStringLiteral("href=\"https://status.example.com/x?a=1&amp;b=2\"")));
    }
};

QTEST_MAIN(StatusMarkdownContentTest)
#include "StatusMarkdownContentTest.moc"
