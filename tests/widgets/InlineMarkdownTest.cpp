// The inline syntax of messages: what becomes a styled run, what stays literal, what a link may
// open, and that nothing the service sent reaches the label as markup.
#include "InlineMarkdown.h"

#include <QTest>

namespace {

// A run as "flags:text" (i emphasis, b strong, s strikethrough, c code), plus " -> link".
QStringList describe(const QList<InlineRun>& runs)
{
    // Flags are added in the fixed order i, b, s, c, so strong emphasis always reads "ib" whatever
    // the nesting in the source. An unstyled run starts with a bare ":".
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
        QString text = flags + u':' + run.text;
        // The " -> target" suffix appears only when a run has a link, so plain runs stay
        // "flags:text".
        if (!run.link.isEmpty())
            text += QStringLiteral(" -> ") + run.link;
        out << text;
    }
    return out;
}

} // namespace

// Each *_data slot fills a table whose columns the matching slot fetches. Every row runs as its
// own case, under its row name.
class InlineMarkdownTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");

        // Plain text is one unstyled run, and empty text gives no runs at all, not one empty run.
        QTest::newRow("plain text is one run") << "just text" << QStringList{":just text"};
        QTest::newRow("empty text has no runs") << "" << QStringList{};
        QTest::newRow("star emphasis") << "a *b* c" << QStringList{":a ", "i:b", ": c"};
        QTest::newRow("underscore emphasis") << "_b_" << QStringList{"i:b"};
        QTest::newRow("double star is strong") << "**b**" << QStringList{"b:b"};
        QTest::newRow("double underscore is strong") << "__b__" << QStringList{"b:b"};
        QTest::newRow("triple star is strong emphasis") << "***b***" << QStringList{"ib:b"};
        // In "**a *b* c**" the outer strong covers all three runs, and the inner stars add
        // emphasis only to "b", giving "ib:b" between "b:a " and "b: c".
        QTest::newRow("emphasis inside strong") << "**a *b* c**" << QStringList{"b:a ", "ib:b", "b: c"};
        QTest::newRow("double tilde strikes through") << "~~old~~ new" << QStringList{"s:old", ": new"};
        QTest::newRow("a single tilde is text") << "~x~" << QStringList{":~x~"};
        QTest::newRow("underscores inside a word stay") << "snake_case_name" << QStringList{":snake_case_name"};
        QTest::newRow("a star followed by a space opens nothing") << "a * b *" << QStringList{":a * b *"};
        QTest::newRow("an unclosed star stays") << "*open" << QStringList{":*open"};
        // In "**a*" the single closing star pairs with one of the two opening stars. The leftover
        // star comes first as a literal run.
        QTest::newRow("unbalanced stars leave the extra one") << "**a*" << QStringList{":*", "i:a"};
        QTest::newRow("code span is literal") << "`*not* [x](y)`" << QStringList{"c:*not* [x](y)"};
        // A two-backtick fence lets one backtick appear inside, and one padding space on each side
        // is dropped, leaving "`a`".
        QTest::newRow("code span drops one padding space") << "`` `a` ``" << QStringList{"c:`a`"};
        QTest::newRow("an unclosed backtick is text") << "`open" << QStringList{":`open"};
        QTest::newRow("backslash escapes a star") << "\\*not\\*" << QStringList{":*not*"};
        // A backslash escapes only punctuation. Before a letter, as in a path, both characters
        // stay.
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
        QTest::newRow("a bare address is not a link") << "https://e.com" << QStringList{":https://e.com"};
        QTest::newRow("line breaks and spaces are kept") << "a  b\n  c" << QStringList{":a  b\n  c"};
        QTest::newRow("block syntax stays literal") << "# not a heading\n- nor a list" << QStringList{":# not a heading\n- nor a list"};
        QTest::newRow("emphasis across a line break") << "*a\nb*" << QStringList{"i:a\nb"};
        QTest::newRow("a named reference is its character") << "Fish &amp; Chips" << QStringList{":Fish & Chips"};
        QTest::newRow("decimal and hex references") << "&#35; &#x41;&#X42;" << QStringList{":# AB"};
        QTest::newRow("an unknown name stays as written") << "&bogus; &amp" << QStringList{":&bogus; &amp"};
        // A reference decodes to a plain character after delimiters are found, so the decoded
        // stars open nothing.
        QTest::newRow("a referenced star opens no emphasis") << "&#42;a&#42;" << QStringList{":*a*"};
        QTest::newRow("references in code stay literal") << "`&amp;`" << QStringList{"c:&amp;"};
        QTest::newRow("an escaped ampersand is no reference") << "\\&amp;" << QStringList{":&amp;"};
        // Code point 0, the surrogate D800 and 110000, which is past the last code point 10FFFF,
        // each become U+FFFD.
        QTest::newRow("no character, a surrogate or past Unicode is the replacement")
            << "&#0;&#xD800;&#x110000;" << QStringList{":\ufffd\ufffd\ufffd"};
    }

    void runs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        // The run lists are compared whole, so the order, the split points and the flags all
        // matter.
        QCOMPARE(describe(InlineMarkdown::parse(text)), runs);
    }

    void everyTextIsEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mustNotContain");
        // Each row names a fragment that must not survive into the HTML, whether it came in raw,
        // in emphasis, in code, in a link destination or as decoded references.
        QTest::newRow("an image tag") << "<img src=\"file:///etc/passwd\">" << "<img";
        QTest::newRow("a tag inside emphasis") << "*<script>x</script>*" << "<script>";
        QTest::newRow("a tag inside code") << "`<img src=x>`" << "<img";
        QTest::newRow("a quote in a link destination") << "[a](https://e.com/\"onmouseover=\"x)" << "\"onmouseover";
        QTest::newRow("a tag written with references") << "&lt;b&gt;x&lt;/b&gt;" << "<b";
    }

    void everyTextIsEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, mustNotContain);
        const QList<InlineRun> runs = InlineMarkdown::parse(text);
        const QString html = InlineMarkdown::toHtml(runs);
        QVERIFY2(!html.contains(mustNotContain), qPrintable(html));
        // Whatever the input, the HTML always opens with the pre-wrap span that keeps spaces and
        // line breaks.
        QVERIFY(html.startsWith(QStringLiteral("<span style=\"white-space: pre-wrap;\">")));
    }

    void onlyAllowedSchemesBecomeLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("linked");
        // Only http, https and mailto rows expect a link. An http link without a host, a relative
        // path, and file, javascript, data or other schemes get none.
        QTest::newRow("https") << "[a](https://e.com)" << true;
        QTest::newRow("http") << "[a](http://e.com)" << true;
        QTest::newRow("mailto") << "[a](mailto:ops@e.com)" << true;
        QTest::newRow("file") << "[a](file:///etc/passwd)" << false;
        QTest::newRow("javascript") << "[a](javascript:alert(1))" << false;
        QTest::newRow("a desktop entry scheme") << "<app:run>" << false;
        QTest::newRow("relative") << "[a](/status)" << false;
        QTest::newRow("http without a host") << "[a](http:///x)" << false;
        QTest::newRow("data") << "[a](data:text/html,x)" << false;
    }

    void onlyAllowedSchemesBecomeLinks()
    {
        QFETCH(QString, text);
        QFETCH(bool, linked);
        const QString html = InlineMarkdown::toHtml(InlineMarkdown::parse(text));
        // A link counts as made only when "<a href=" appears in the HTML, so a rejected
        // destination must leave its text without an anchor.
        QCOMPARE(html.contains(QStringLiteral("<a href=")), linked);
    }

    void stylesBecomeTags()
    {
        const QString html = InlineMarkdown::toHtml(InlineMarkdown::parse("**b** *i* ~~s~~ `c`\nx"));
        // Strong maps to <b>, emphasis to <i>, strikethrough to <s> and code to <code>. The
        // newline becomes <br/>, and the whole string is compared exactly.
        QCOMPARE(html, QStringLiteral("<span style=\"white-space: pre-wrap;\"><b>b</b> <i>i</i> <s>s</s> "
                                      "<code>c</code><br/>x</span>"));
    }

    void plainTextIsWhatIsRead()
    {
        // Plain text keeps only the run texts: the markers and the link target are gone.
        QCOMPARE(InlineMarkdown::plainText(InlineMarkdown::parse("**Database** is [down](https://e.com)")),
                 QStringLiteral("Database is down"));
    }

    // A long message full of delimiters that never close comes back as its own text.
    void manyUnclosedDelimitersStayText()
    {
        // Nine characters repeated 5000 times plus one backtick make 45,001 characters, none of
        // them closing anything.
        const QString text = QString(QStringLiteral("*a _b [c ")).repeated(5000) + u'`';
        QCOMPARE(InlineMarkdown::plainText(InlineMarkdown::parse(text)), text);
    }
};

QTEST_MAIN(InlineMarkdownTest)
#include "InlineMarkdownTest.moc"
