// The inline syntax of messages: what becomes a styled run, what stays literal, what a link may
// open, that nothing the service sent reaches the document as markup, and what reading costs.
#include "AllocationMeter.h"
#include "DocumentWriter.h"
#include "InlineMarkdown.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace {

// A run as "flags:text" (i emphasis, b strong, s strikethrough, c code), plus " -> link".
QStringList describe(const QList<InlineRun>& runs)
{
    // Each run becomes one string, with its flags always in the order i, b, s, c, so an expected
    // list can be compared exactly. A run that is both strong and emphasised reads "ib:", and an
    // unstyled run starts with a bare colon, as in ":just text".
    QStringList out;
    for (const InlineRun& run : runs) {
        QString flags;
        if (run.style & InlineRun::emphasis)
            flags += u'i';
        if (run.style & InlineRun::strong)
            flags += u'b';
        if (run.style & InlineRun::strikethrough)
            flags += u's';
        if (run.style & InlineRun::code)
            flags += u'c';
        // Flags and text are joined by a colon. For example, an emphasised "b" becomes "i:b", and
        // a run with no style becomes ":" followed by its text.
        QString text = flags + u':' + run.text;
        // The arrow and address are added only to a run that carries a link, so an unlinked run
        // ends at its own text.
        if (!run.link.isEmpty())
            text += QStringLiteral(" -> ") + run.link;
        out << text;
    }
    return out;
}

// The runs of `text` inserted into a fresh document (with `edits`, as a message view has them).
void build(QTextDocument& document, const QString& text, DocumentTextMap* edits = nullptr)
{
    // The cursor starts at position 0 of the target document, which is expected to be empty, so
    // the runs make up all of its text.
    QTextCursor cursor(&document);
    // Starts from an empty base format so that each style in the document comes from the runs
    // alone. A null `edits` is passed through unchanged, as everyTextIsText does.
    DocumentWriter::insert(cursor, InlineMarkdown::parseText(text), QTextCharFormat(), false, edits);
}

// The same document with every piece of text shaped: its blocks, texts and formats, less the
// choice to lay some out unshaped. Pieces that then share a format join, as they would have.
void copyShaped(const QTextDocument& from, QTextDocument& to)
{
    // Every document already has one empty block, and the cursor starts in it.
    QTextCursor cursor(&to);
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        // The first source block reuses that existing block and only takes its format. Inserting a
        // new block here would leave an empty block on top and shift every position the comparison
        // reads.
        if (block == from.begin())
            cursor.setBlockFormat(block.blockFormat());
        else
            cursor.insertBlock(block.blockFormat(), block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            // Only the PreferNoShaping bit is cleared. Any other strategy bits in the format stay
            // as they were, so the two documents differ in shaping alone.
            format.setFontStyleStrategy(QFont::StyleStrategy(format.fontStyleStrategy() & ~QFont::PreferNoShaping));
            // Text goes in fragment by fragment. Neighbours that now have equal formats merge in
            // the target document, which is the joining the header describes.
            cursor.insertText(it.fragment().text(), format);
        }
    }
}

// Where each character of a laid-out document starts (its x and its line), then every glyph shown.
QList<QPointF> characterPositions(QTextDocument& document, qreal width)
{
    // The width is set before layout, so lines break at the width under test.
    document.setTextWidth(width);
    document.size(); // lays the document out
    QList<QPointF> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        // Each block's length counts its block separator, so the loop stops one short and visits
        // only real characters.
        for (int i = 0; i < block.length() - 1; ++i) {
            const QTextLine line = layout->lineForTextPosition(i);
            // Returns an empty list when a character has no line. The caller rejects an empty list
            // for the shaped copy, and for the built document it then fails to match.
            if (!line.isValid())
                return {};
            // Stores x and the line number together, so a character that wraps to another line
            // differs even when its x happens to be equal.
            positions << QPointF(line.cursorToX(i), line.lineNumber());
        }
    }
    // A closing entry holds the ideal width and the total height, so documents whose overall size
    // differs never compare equal.
    positions << QPointF(document.idealWidth(), document.size().height());
    // The glyphs drawn too, and where: a character may change its glyph but not its width (a
    // bracket mirrored). Glyphs that draw nothing (a soft break's) are left out.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Glyph entries reuse QPointF: the first value is the glyph index and the second is its x
        // position. A changed glyph or a shifted glyph therefore both change the list.
        for (int l = 0; l < block.layout()->lineCount(); ++l) {
            for (const QGlyphRun& run : block.layout()->lineAt(l).glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g) {
                    // A glyph whose outline is empty draws nothing, so it is skipped and does not
                    // count as a difference.
                    if (!run.rawFont().pathForGlyph(glyphs.at(g)).isEmpty())
                        positions << QPointF(glyphs.at(g), at.at(g).x());
                }
            }
        }
    }
    return positions;
}

// Every piece of a document's text with its format, in order.
QList<QTextFragment> fragments(const QTextDocument& document)
{
    // Fragments are collected block by block in document order. The callers check formats and join
    // the fragment texts.
    QList<QTextFragment> all;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            all << it.fragment();
    }
    return all;
}

} // namespace

// Each `_data` slot fills a table of rows, and QTest runs the slot of the same name once per row.
class InlineMarkdownTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");

        QTest::newRow("plain text is one run") << "just text" << QStringList{":just text"};
        // Empty input yields no runs at all, not a single empty run.
        QTest::newRow("empty text has no runs") << "" << QStringList{};
        QTest::newRow("star emphasis") << "a *b* c" << QStringList{":a ", "i:b", ": c"};
        QTest::newRow("underscore emphasis") << "_b_" << QStringList{"i:b"};
        QTest::newRow("double star is strong") << "**b**" << QStringList{"b:b"};
        QTest::newRow("double underscore is strong") << "__b__" << QStringList{"b:b"};
        QTest::newRow("triple star is strong emphasis") << "***b***" << QStringList{"ib:b"};
        QTest::newRow("emphasis inside strong") << "**a *b* c**" << QStringList{"b:a ", "ib:b", "b: c"};
        QTest::newRow("double tilde strikes through") << "~~old~~ new" << QStringList{"s:old", ": new"};
        QTest::newRow("a single tilde is text") << "~x~" << QStringList{":~x~"};
        QTest::newRow("underscores inside a word stay") << "snake_case_name" << QStringList{":snake_case_name"};
        QTest::newRow("a star followed by a space opens nothing") << "a * b *" << QStringList{":a * b *"};
        QTest::newRow("an unclosed star stays") << "*open" << QStringList{":*open"};
        // One closing star matches only one opening star. The first star of "**" is left over as
        // literal text, which gives ":*" followed by "i:a".
        QTest::newRow("unbalanced stars leave the extra one") << "**a*" << QStringList{":*", "i:a"};
        QTest::newRow("code span is literal") << "`*not* [x](y)`" << QStringList{"c:*not* [x](y)"};
        // A span opened by two backticks can hold a single backtick. One space is trimmed from
        // each side, which leaves "`a`".
        QTest::newRow("code span drops one padding space") << "`` `a` ``" << QStringList{"c:`a`"};
        QTest::newRow("an unclosed backtick is text") << "`open" << QStringList{":`open"};
        QTest::newRow("backslash escapes a star") << "\\*not\\*" << QStringList{":*not*"};
        QTest::newRow("a backslash before a letter stays") << "C:\\temp" << QStringList{":C:\\temp"};
        QTest::newRow("backslash escapes a bracket") << "\\[x](y)" << QStringList{":[x](y)"};
        QTest::newRow("inline link") << "see [docs](https://example.com/d) now"
                                     << QStringList{":see ", ":docs -> https://example.com/d", ": now"};
        QTest::newRow("link text keeps its emphasis") << "[*a*](https://e.com)" << QStringList{"i:a -> https://e.com"};
        QTest::newRow("link with a title") << "[a](https://e.com \"Title\")" << QStringList{":a -> https://e.com"};
        QTest::newRow("link destination in angle brackets") << "[a](<https://e.com/a b>)"
                                                            << QStringList{":a -> https://e.com/a b"};
        QTest::newRow("balanced parentheses in a destination")
            << "[a](https://e.com/x_(y))" << QStringList{":a -> https://e.com/x_(y)"};
        QTest::newRow("brackets without a destination are text") << "[a] (b)" << QStringList{":[a] (b)"};
        QTest::newRow("autolink") << "<https://e.com/a>" << QStringList{":https://e.com/a -> https://e.com/a"};
        QTest::newRow("email autolink") << "<ops@example.com>" << QStringList{":ops@example.com -> mailto:ops@example.com"};
        QTest::newRow("angle brackets that are not a link stay") << "<b>bold</b>" << QStringList{":<b>bold</b>"};
        // The scheme "a" has 1 letter, below the minimum, so it stays text along with the space
        // after it. A scheme of 32 x's links, and one of 33 does not.
        QTest::newRow("an autolink's scheme has 2 to 32 characters")
            << "<a:b> <" + QString(32, u'x') + ":y> <" + QString(33, u'x') + ":y>"
            << QStringList{":<a:b> ", ":" + QString(32, u'x') + ":y -> " + QString(32, u'x') + ":y",
                           ": <" + QString(33, u'x') + ":y>"};
        QTest::newRow("an autolink's scheme starts with a letter and holds letters, digits, + . -")
            << "<1a:b> <svn+ssh.v-2:host/p> <a_b:c>"
            << QStringList{":<1a:b> ", ":svn+ssh.v-2:host/p -> svn+ssh.v-2:host/p", ": <a_b:c>"};
        // A scheme of two letters followed by nothing is still a full autolink, and the text is
        // also its address.
        QTest::newRow("an autolink may end at its scheme") << "<ab:>" << QStringList{":ab: -> ab:"};
        // A lone high surrogate keeps the first bracket literal. The emoji, written as a surrogate
        // pair, links with its pair intact.
        QTest::newRow("an autolink holds no broken surrogate, whole ones are fine")
            << QStringLiteral("<https://e.com/\xD800> <https://e.com/\U0001F600>")
            << QStringList{QStringLiteral(":<https://e.com/\xD800> "),
                           QStringLiteral(":https://e.com/\U0001F600 -> https://e.com/\U0001F600")};
        // The shown text keeps every character. In the address, #, %, &, ?, ^, `, {, | and }
        // become percent escapes, for example '#' becomes %23, while ! $ ' * / = _ ~ - . + stay as
        // they are.
        QTest::newRow("a mail autolink's name holds the punctuation mail allows, escaped in its address")
            << "<a.b+c!#$%&'*/=?^_`{|}~-@x.y>"
            << QStringList{":a.b+c!#$%&'*/=?^_`{|}~-@x.y -> mailto:a.b+c!%23$%25%26'*/=%3F%5E_%60%7B%7C%7D~-@x.y"};
        // A label of 63 h's is accepted and one of 64 is not.
        QTest::newRow("a mail autolink's host is labels of 1 to 63 letters, digits and inner hyphens")
            << "<a@" + QString(63, u'h') + ".io> <a@" + QString(64, u'h') + ".io>"
            << QStringList{":a@" + QString(63, u'h') + ".io -> mailto:a@" + QString(63, u'h') + ".io",
                           ": <a@" + QString(64, u'h') + ".io>"};
        // None of the six forms links. They all merge into one plain run because no style or link
        // separates them.
        QTest::newRow("no mail autolink without a name, with an empty label or an edge hyphen")
            << "<@b.c> <a@b..c> <a@b.> <a@-b.c> <a@b-.c> <a@b@c>"
            << QStringList{":<@b.c> <a@b..c> <a@b.> <a@-b.c> <a@b-.c> <a@b@c>"};
        QTest::newRow("an autolink in an image's text stays a link, one in a link's text takes the link's")
            << "![<https://a.b>](x.png) [<https://c.d>](https://e.f)"
            << QStringList{":https://a.b -> https://a.b", ": ", ":https://c.d -> https://e.f"};
        // The empty destination "<>" gives no link. "a" and "b" therefore share the empty style
        // and merge into one run.
        QTest::newRow("a link to nowhere reads on with the text after it") << "[a](<>)b" << QStringList{":ab"};
        // A repeated address is linked both times. The ": " between the two keeps them as separate
        // runs.
        QTest::newRow("the same address twice links twice")
            << "<a@b> <a@b>" << QStringList{":a@b -> mailto:a@b", ": ", ":a@b -> mailto:a@b"};
        QTest::newRow("a bare address is not a link") << "https://e.com" << QStringList{":https://e.com"};
        QTest::newRow("line breaks and spaces are kept") << "a  b\n  c" << QStringList{":a  b\n  c"};
        QTest::newRow("block syntax stays literal") << "# not a heading\n- nor a list" << QStringList{":# not a heading\n- nor a list"};
        QTest::newRow("emphasis across a line break") << "*a\nb*" << QStringList{"i:a\nb"};
        QTest::newRow("a named reference is its character") << "Fish &amp; Chips" << QStringList{":Fish & Chips"};
        QTest::newRow("decimal and hex references") << "&#35; &#x41;&#X42;" << QStringList{":# AB"};
        QTest::newRow("an unknown name stays as written") << "&bogus; &amp" << QStringList{":&bogus; &amp"};
        QTest::newRow("a referenced star opens no emphasis") << "&#42;a&#42;" << QStringList{":*a*"};
        QTest::newRow("references in code stay literal") << "`&amp;`" << QStringList{"c:&amp;"};
        QTest::newRow("an escaped ampersand is no reference") << "\\&amp;" << QStringList{":&amp;"};
        // Twenty-eight characters and an emoji follow each reference. Both references are still
        // decoded, "&amp;" to "&" and "&#65;" to "A".
        QTest::newRow("a reference is read whatever follows it")
            << QStringLiteral("&amp;") + QString(28, u'x') + QStringLiteral("\U0001F600 &#65;") + QString(28, u'y')
                   + QStringLiteral("\U0001F600")
            << QStringList{QStringLiteral(":&") + QString(28, u'x') + QStringLiteral("\U0001F600 A") + QString(28, u'y')
                           + QStringLiteral("\U0001F600")};
        // Code point 0, the surrogate D800 and 110000, which is past the last code point, each
        // become U+FFFD.
        QTest::newRow("no character, a surrogate or past Unicode is the replacement")
            << "&#0;&#xD800;&#x110000;" << QStringList{":\ufffd\ufffd\ufffd"};
        QTest::newRow("an image shows its text only") << "a ![beacon](https://host/x.png) b"
                                                      << QStringList{":a beacon b"};
        QTest::newRow("an image's text keeps its emphasis") << "![*x*](y.png)" << QStringList{"i:x"};
        // The escaped "!" stays as its own plain run ":!". The link that follows is a separate run
        // because it carries an address.
        QTest::newRow("an escaped image mark before a link is text") << "\\![a](https://e.com)"
                                                                     << QStringList{":!", ":a -> https://e.com"};
        // With 400,000 stars on each side, an even count, the expected result is strong only. The
        // next row removes one star from each side and adds emphasis.
        QTest::newRow("400,000 markers nested around one letter are strong")
            << QString(400000, u'*') + u'x' + QString(400000, u'*') << QStringList{"b:x"};
        QTest::newRow("an odd number of nested markers adds emphasis")
            << QString(399999, u'*') + u'x' + QString(399999, u'*') << QStringList{"ib:x"};
        // 100,000 nested emphasis pairs are expected to come back as a single emphasis run holding
        // all the inner text, not as 100,000 runs.
        QTest::newRow("100,000 levels of nested emphasis are one run")
            << QStringLiteral("*a ").repeated(100000) + u'x' + QStringLiteral(" a*").repeated(100000)
            << QStringList{"i:" + QStringLiteral("a ").repeated(100000) + u'x' + QStringLiteral(" a").repeated(100000)};
    }

    void runs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        // The parse result is compared through describe, so styles, text and links are all checked
        // at once.
        QCOMPARE(describe(InlineMarkdown::parse(text)), runs);
    }

    // In the document every character is text: no markup of the message becomes an image, a tag
    // or a link.
    void everyTextIsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an image tag") << "<img src=\"file:///etc/passwd\">";
        QTest::newRow("a tag inside emphasis") << "*<script>x</script>*";
        QTest::newRow("a tag inside code") << "`<img src=x>`";
        QTest::newRow("a link tag") << "<a href='https://e.com/x'>open details</a> <b>bold</b>";
        QTest::newRow("a tag written with references") << "&lt;b&gt;x&lt;/b&gt;";
        // "&#13;" is a carriage return, and "&#x2029;" decodes to the paragraph separator. After
        // decoding, both must still leave the document at one block.
        QTest::newRow("a document's own block and frame marks") << "a&#x2029;b&#xFDD0;c&#13;d";
    }

    void everyTextIsText()
    {
        QFETCH(QString, text);
        QTextDocument document;
        build(document, text);
        // One block: nothing the message sent, decoded references included, starts a new
        // paragraph.
        QCOMPARE(document.blockCount(), 1);
        QString shown;
        for (const QTextFragment& fragment : fragments(document)) {
            QVERIFY(!fragment.charFormat().isImageFormat());
            QVERIFY(!fragment.charFormat().isAnchor());
            shown += fragment.text();
        }
        // The expected text is the parser's own plain text, passed through the same conversion the
        // writer applies, with the same false flag, so only markup that leaks into the document
        // can make them differ.
        QString expected = InlineMarkdown::plainText(InlineMarkdown::parse(text));
        QCOMPARE(shown, DocumentWriter::documentText(expected, false));
    }

    void onlyAllowedSchemesBecomeLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("href");
        QTest::newRow("https") << "[a](https://e.com)" << "https://e.com";
        QTest::newRow("http") << "[a](http://e.com)" << "http://e.com";
        QTest::newRow("mailto") << "[a](mailto:ops@e.com)" << "mailto:ops@e.com";
        // The quotes in the destination are percent-encoded as %22, so the address stays one
        // attribute value.
        QTest::newRow("a quote in the destination is encoded") << "[a](https://e.com/\"onmouseover=\"x)"
                                                               << "https://e.com/%22onmouseover=%22x";
        QTest::newRow("file") << "[a](file:///etc/passwd)" << "";
        QTest::newRow("javascript") << "[a](javascript:alert(1))" << "";
        QTest::newRow("a desktop entry scheme") << "<app:run>" << "";
        QTest::newRow("relative") << "[a](/status)" << "";
        QTest::newRow("http without a host") << "[a](http:///x)" << "";
        QTest::newRow("data") << "[a](data:text/html,x)" << "";
        QTest::newRow("an image is no link") << "![a](https://e.com/x.png)" << "";
    }

    void onlyAllowedSchemesBecomeLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, href);
        QTextDocument document;
        DocumentTextMap edits;
        build(document, text, &edits);
        QStringList hrefs;
        for (const DocumentTextMap::Link& link : edits.links)
            hrefs << link.href;
        // An empty href in the table means the link list must be empty. Otherwise exactly one link
        // with that address is expected.
        QCOMPARE(hrefs, href.isEmpty() ? QStringList{} : QStringList{href});
        // Only a link that opens looks like one.
        bool looksLikeLink = false;
        for (const QTextFragment& fragment : fragments(document))
            looksLikeLink = looksLikeLink || fragment.charFormat().isAnchor();
        // Anchor formatting appears exactly when a link was recorded, so text that cannot open
        // never looks clickable.
        QCOMPARE(looksLikeLink, !href.isEmpty());
    }

    void stylesBecomeFormats()
    {
        QTextDocument document;
        build(document, "**b** *i* ~~s~~ `c`\nx");
        QCOMPARE(document.blockCount(), 1); // a line break inside the text stays inside its block
        QMap<QString, QTextCharFormat> formats;
        for (const QTextFragment& fragment : fragments(document))
            formats.insert(fragment.text().trimmed(), fragment.charFormat());
        QCOMPARE(formats.value("b").fontWeight(), int(QFont::Bold));
        QVERIFY(formats.value("i").fontItalic());
        QVERIFY(formats.value("s").fontStrikeOut());
        QVERIFY(formats.value("c").fontFixedPitch());
        // The newline in the source appears as U+2028 right after the code run, a line break
        // inside the block.
        QVERIFY(document.toRawText().contains(QStringLiteral("c\u2028x")));
    }

    // Short runs (blanks, one character) are laid out without the font's shaping, which a message
    // of many styled words would otherwise pay for per run. They must land exactly where shaping
    // would put them, at any width.
    void shortRunsLookAsShaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("single emphasised letters") << QStringLiteral("*a* *b* *W* *f* *i*");
        QTest::newRow("letters without blanks") << QStringLiteral("*a*b*c*d_e_f**W**A**V**e");
        QTest::newRow("mail links") << QStringLiteral("<a@b> <c@d>  <x@y>");
        QTest::newRow("code") << QStringLiteral("`x` `y`   `z`");
        QTest::newRow("bullets") << QStringLiteral("A*\u2022*V\u2022 *\u2022*");
        QTest::newRow("brackets in right-to-left text")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd *(* \u05e2\u05d5\u05dc\u05dd *)* *[* *<* *{* `]` *a* *1*");
        QTest::newRow("marks in Arabic text")
            << QStringLiteral("\u0645\u0631\u062d\u0628\u0627 *.* *-* *:* *a* \u0639\u0627\u0644\u0645 *,*\u0645 *!*");
        QTest::newRow("two letters stay shaped") << QStringLiteral("T*AV*o *fi* W*AT*");
        QString every;
        // Covers printable ASCII from 0x21 to 0x7E, 94 characters, each as its own one-character
        // styled run.
        for (char16_t c = 0x21; c < 0x7F; ++c) {
            // Letters and digits go in as they are. Every other character is escaped with a
            // backslash so it cannot act as markup; for example '*' becomes "AV*\**To ". Letters
            // on both sides make any shift in spacing around the run show up.
            const QString alone = QChar(c).isLetterOrNumber() ? QString(QChar(c)) : u'\\' + QString(QChar(c));
            every += QStringLiteral("AV*") + alone + QStringLiteral("*To ");
        }
        QTest::newRow("every printable character alone") << every;
        // 400 copies make a long line of many short runs, to be wrapped at each width below.
        QTest::newRow("long") << QStringLiteral("*a* `b` <c@d> ").repeated(400);
        QTest::newRow("a long word of single letters") << QStringLiteral("*a*b_c_d**e**").repeated(12);
    }

    void shortRunsLookAsShaped()
    {
        QFETCH(QString, text);
        QTextDocument built;
        QTextCursor cursor(&built);
        DocumentTextMap edits;
        DocumentWriter::insert(cursor, InlineMarkdown::parseText(text), QTextCharFormat(), false, &edits);
        QTextDocument shaped;
        // The shaped copy differs from the built document only in the no-shaping preference, so
        // any difference in position comes from that choice.
        copyShaped(built, shaped);
        // The texts must match first, or the position lists would compare different characters.
        QCOMPARE(built.toPlainText(), shaped.toPlainText());
        // 100000 lays everything on one line, 300 wraps somewhat, and 61 wraps almost at every
        // word, so breaks must fall in the same places as well.
        for (const qreal width : {100000.0, 300.0, 61.0}) {
            const QList<QPointF> expected = characterPositions(shaped, width);
            QVERIFY(!expected.isEmpty());
            // Positions are compared exactly, so a run laid out unshaped may not move even a
            // fraction of a pixel.
            QCOMPARE(characterPositions(built, width), expected);
        }
    }

    void plainTextIsWhatIsRead()
    {
        QCOMPARE(InlineMarkdown::plainText(InlineMarkdown::parse("**Database** is [down](https://e.com)")),
                 QStringLiteral("Database is down"));
    }

    // Reading holds a few words for each piece of text, delimiter run and span it finds, and sets
    // no room aside for each character: whatever its shape, a long message costs memory in step
    // with its length, and little of it.
    void readingHoldsLittlePerCharacter_data()
    {
        QTest::addColumn<QString>("text");
        // Repeats the unit as many whole times as fit in 200,000 characters. For example, "_a *b "
        // has 6 characters and gives 33,333 copies, 199,998 characters.
        const auto repeated = [](const QString& unit) { return unit.repeated(200000 / unit.size()); };
        const auto nested = [](const QString& open, const QString& close) {
            // Depth comes from the length of both markers. "*_" with "_*" is 4 characters, so the
            // depth is 50,000, and with the middle "x" the text is 200,001 characters.
            const qsizetype depth = 200000 / (open.size() + close.size());
            return open.repeated(depth) + u'x' + close.repeated(depth);
        };
        QTest::newRow("prose with every span")
            << repeated(QStringLiteral("The `api` gateway **failed**; see [the runbook](https://e.com/r) &amp; <ops@e.com> *now*. "));
        QTest::newRow("emphasis of both kinds nested as deep as the text") << nested(QStringLiteral("*_"), QStringLiteral("_*"));
        QTest::newRow("strong emphasis nested as deep as the text") << nested(QStringLiteral("**__"), QStringLiteral("__**"));
        QTest::newRow("delimiters that never close") << repeated(QStringLiteral("_a *b "));
        QTest::newRow("mismatched openers and closers") << repeated(QStringLiteral("*a_ "));
        QTest::newRow("code spans side by side") << repeated(QStringLiteral("`a` "));
        QTest::newRow("brackets that never close") << repeated(QStringLiteral("[a "));
        QTest::newRow("brackets nested as deep as the text") << nested(QStringLiteral("["), QStringLiteral("](b)"));
        QTest::newRow("mail autolinks side by side") << repeated(QStringLiteral("<a@b>"));
        QTest::newRow("links with styled text") << repeated(QStringLiteral("[the **1** `x`](https://e.com/1) "));
        QTest::newRow("character references") << repeated(QStringLiteral("&amp;&#169;&#x2603;&copy;&bogus;"));
        QTest::newRow("escapes") << repeated(QStringLiteral("\\*\\[\\`\\\\\\<\\_x"));
    }

    void readingHoldsLittlePerCharacter()
    {
        QFETCH(QString, text);
        // The counter is reset after the text exists, so only what parsing allocates is measured.
        AllocationMeter::reset();
        const InlineText parsed = InlineMarkdown::parseText(text);
        const size_t held = AllocationMeter::peakBytes();
        // A run list that is not empty shows the parse produced something, so a small figure
        // cannot come from doing nothing.
        QVERIFY(!parsed.runs.empty());
        // The limit is 24 bytes per UTF-16 code unit. For about 200,000 characters that is about
        // 4.8 MB at peak, and the message reports the figure on failure.
        QVERIFY2(held <= size_t(24 * text.size()),
                 qPrintable(QStringLiteral("%1 bytes held for %2 characters").arg(held).arg(text.size())));
    }

    // A long message full of delimiters that never close comes back as its own text.
    void manyUnclosedDelimitersStayText()
    {
        // "*a _b [c " is 9 characters, so 5,000 copies and a final backtick make 45,001 characters
        // in which nothing ever closes.
        const QString text = QString(QStringLiteral("*a _b [c ")).repeated(5000) + u'`';
        // The plain text of the runs must equal the input exactly: no delimiter is dropped and
        // none is doubled.
        QCOMPARE(InlineMarkdown::plainText(InlineMarkdown::parse(text)), text);
    }
};

// QTEST_MAIN supplies main, which runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(InlineMarkdownTest)
#include "InlineMarkdownTest.moc"
