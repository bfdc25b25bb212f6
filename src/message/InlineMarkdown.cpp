#include "InlineMarkdown.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// One entry of the working list while emphasis is matched: a piece of content (text, a code span,
// a link's or an image's text) or a run of delimiter characters that may still open or close
// emphasis. Entries stay in text order; a matched span is recorded as a range of entries rather
// than built as a tree, so no input nests anything, however many markers it holds.
//
// A long message holds up to one entry per character, so an entry is kept small: positions are
// ints (a message is at most the service's largest answer, and a document counts in ints too).
struct Item
{
    // Content: its pieces, pieces[first] to pieces[first + count - 1]. Delimiters: where the run
    // starts in the text, and how many of its characters are left.
    int first = 0;
    int count = 0;
    int originalCount = 0; // delimiters only
    int prev = -1;
    int next = -1;
    char16_t ch = 0; // delimiters only
    bool delimiter : 1 = false;
    bool canOpen : 1 = false;
    bool canClose : 1 = false;
};

// A styled stretch of the parsed text, which is kept in one buffer: most entries are a few
// characters long, and a string or a list of their own for each would cost an allocation each.
struct Piece
{
    int start = 0;
    int length = 0;
    unsigned style = 0;
    int link = -1; // into the parser's destinations; -1 for none
};

// Emphasis, strong emphasis or strikethrough over the entries first to last.
struct Span
{
    int first = 0;
    int last = 0;
    unsigned style = 0;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiPunctuation(QChar c)
{
    static constexpr std::string_view punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    return c.unicode() < 128 && punctuation.find(char(c.unicode())) != std::string_view::npos;
}

bool isAsciiAlphanumeric(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// The characters at which something other than plain text may start.
bool mayStartSyntax(QChar c)
{
    switch (c.unicode()) {
    case u'\\':
    case u'`':
    case u'&':
    case u'<':
    case u'[':
    case u'!':
    case u'*':
    case u'_':
    case u'~':
        return true;
    default:
        return false;
    }
}

// `<scheme:address>` without its angle brackets, which holds no blank, control character or angle
// bracket: a scheme of 2 to 32 letters, digits, "+", "." and "-" starting with a letter, then
// anything as long as it is valid UTF-16.
bool isUriAutolink(QStringView inner)
{
    const qsizetype colon = inner.indexOf(u':');
    if (colon < 2 || colon > 32 || !isAsciiLetter(inner.front()))
        return false;
    for (qsizetype k = 1; k < colon; ++k) {
        const QChar c = inner.at(k);
        if (!isAsciiAlphanumeric(c) && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    for (qsizetype k = colon + 1; k < inner.size(); ++k) {
        const QChar c = inner.at(k);
        if (c.isHighSurrogate() && k + 1 < inner.size() && inner.at(k + 1).isLowSurrogate())
            ++k;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

// `<name@host>` without its angle brackets: a name of letters, digits and the punctuation mail
// allows, then a host of dot-separated labels of 1 to 63 letters, digits and inner hyphens.
bool isEmailAutolink(QStringView inner)
{
    static constexpr std::string_view namePunctuation = ".!#$%&'*+/=?^_`{|}~-";
    const qsizetype at = inner.indexOf(u'@');
    if (at < 1 || at + 1 >= inner.size())
        return false;
    for (const QChar c : inner.first(at)) {
        if (!isAsciiAlphanumeric(c)
            && (c.unicode() >= 128 || namePunctuation.find(char(c.unicode())) == std::string_view::npos))
            return false;
    }
    for (const QStringView label : inner.sliced(at + 1).tokenize(u'.')) {
        if (label.isEmpty() || label.size() > 63 || !isAsciiAlphanumeric(label.front())
            || !isAsciiAlphanumeric(label.back()))
            return false;
        for (const QChar c : label) {
            if (!isAsciiAlphanumeric(c) && c != u'-')
                return false;
        }
    }
    return true;
}

bool isPunctuation(QChar c)
{
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

// The longest destination and title of a link, together.
constexpr qsizetype maxLinkTail = 4096;

class Parser
{
public:
    Parser(const QString& text, bool allowLinks)
        : m_text(text)
        , m_allowLinks(allowLinks)
    {
        indexBackticks();
        if (m_allowLinks)
            indexBrackets();
        // Room for an entry per character, the most there can be, up front: growing the lists as
        // they fill would copy them, and for a long message touch several times the memory they
        // end up using. Room not used costs no memory that is touched.
        const size_t room = size_t(m_text.size()) + 16;
        m_items.reserve(room);
        m_pieces.reserve(room);
        m_buffer.reserve(m_text.size());
    }

    InlineText parse()
    {
        scan();
        processEmphasis();
        return assemble();
    }

private:
    void scan()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c == u'\\' && i + 1 < n && isAsciiPunctuation(m_text.at(i + 1))) {
                m_buffer += m_text.at(i + 1);
                i += 2;
            } else if (c == u'`') {
                i = scanCode(i);
            } else if (c == u'&' && scanEntity(i)) {
                i = m_resume;
            } else if (c == u'<' && scanAutolink(i)) {
                i = m_resume;
            } else if (c == u'[' && m_allowLinks && scanLink(i, false)) {
                i = m_resume;
            } else if (c == u'!' && i + 1 < n && m_text.at(i + 1) == u'[' && m_allowLinks && scanLink(i + 1, true)) {
                i = m_resume;
            } else if (c == u'*' || c == u'_' || c == u'~') {
                i = scanDelimiters(i);
            } else {
                // Plain text up to where something else may start, at once.
                qsizetype end = i + 1;
                while (end < n && !mayStartSyntax(m_text.at(end)))
                    ++end;
                m_buffer += QStringView(m_text).sliced(i, end - i);
                i = end;
            }
        }
        flushText();
    }

    static qsizetype runLength(const QString& text, qsizetype from, QChar c)
    {
        qsizetype end = from;
        while (end < text.size() && text.at(end) == c)
            ++end;
        return end - from;
    }

    // Every maximal run of backticks, by length, in text order: a code span closes at the next
    // run of the same length, found by a binary search instead of a scan of the rest.
    void indexBackticks()
    {
        for (qsizetype i = 0; i < m_text.size();) {
            if (m_text.at(i) != u'`') {
                ++i;
                continue;
            }
            const qsizetype length = runLength(m_text, i, u'`');
            m_backtickRuns[length].push_back(i);
            i += length;
        }
    }

    // The end of the code span whose opening backticks start at `from`, or -1.
    qsizetype codeSpanEnd(qsizetype from, qsizetype* contentStart = nullptr, qsizetype* contentEnd = nullptr) const
    {
        const qsizetype open = runLength(m_text, from, u'`');
        const auto runs = m_backtickRuns.find(open);
        if (runs == m_backtickRuns.end())
            return -1;
        const auto next = std::upper_bound(runs->second.begin(), runs->second.end(), from + open - 1);
        if (next == runs->second.end())
            return -1;
        if (contentStart)
            *contentStart = from + open;
        if (contentEnd)
            *contentEnd = *next;
        return *next + open;
    }

    // The closing bracket of every opening one, in one pass that skips escapes and code spans;
    // -1 for an opening bracket without one.
    void indexBrackets()
    {
        std::vector<size_t> open; // into m_brackets
        const qsizetype n = m_text.size();
        for (qsizetype j = 0; j < n;) {
            const QChar c = m_text.at(j);
            if (c == u'\\' && j + 1 < n && isAsciiPunctuation(m_text.at(j + 1))) {
                j += 2;
            } else if (c == u'`') {
                const qsizetype after = codeSpanEnd(j);
                j = after < 0 ? j + runLength(m_text, j, u'`') : after;
            } else if (c == u'[') {
                open.push_back(m_brackets.size());
                m_brackets.push_back(Bracket{j, -1});
                ++j;
            } else if (c == u']') {
                if (!open.empty()) {
                    m_brackets[open.back()].close = j;
                    open.pop_back();
                }
                ++j;
            } else {
                ++j;
            }
        }
    }

    qsizetype scanCode(qsizetype i)
    {
        qsizetype start = 0;
        qsizetype end = 0;
        const qsizetype after = codeSpanEnd(i, &start, &end);
        if (after < 0) {
            const qsizetype open = runLength(m_text, i, u'`');
            m_buffer += QStringView(m_text).sliced(i, open);
            return i + open;
        }
        QStringView content = QStringView(m_text).sliced(start, end - start);
        // One space on each side is padding, unless the span is nothing but spaces.
        if (content.size() >= 2 && content.front() == u' ' && content.back() == u' '
            && content.count(u' ') != content.size())
            content = content.sliced(1, content.size() - 2);
        if (!content.isEmpty()) {
            flushText();
            appendContent(piece(content, InlineRun::code, -1));
        }
        return after;
    }

    // A character reference: "&#9731;", "&#x2603;" or one of the common named ones ("&amp;").
    // What it stands for is plain text (a decoded "*" opens no emphasis); an unknown name stays
    // as written.
    bool scanEntity(qsizetype i)
    {
        static const QRegularExpression reference(
            QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9A-Fa-f]{1,6})|([A-Za-z][A-Za-z0-9]{1,31}));"));
        static const QHash<QString, char32_t> named{
            {QStringLiteral("amp"), U'&'},      {QStringLiteral("lt"), U'<'},       {QStringLiteral("gt"), U'>'},
            {QStringLiteral("quot"), U'"'},     {QStringLiteral("apos"), U'\''},   {QStringLiteral("nbsp"), U'\u00a0'},
            {QStringLiteral("copy"), U'\u00a9'}, {QStringLiteral("reg"), U'\u00ae'}, {QStringLiteral("trade"), U'\u2122'},
            {QStringLiteral("deg"), U'\u00b0'},  {QStringLiteral("plusmn"), U'\u00b1'}, {QStringLiteral("times"), U'\u00d7'},
            {QStringLiteral("divide"), U'\u00f7'}, {QStringLiteral("middot"), U'\u00b7'}, {QStringLiteral("sect"), U'\u00a7'},
            {QStringLiteral("para"), U'\u00b6'}, {QStringLiteral("laquo"), U'\u00ab'}, {QStringLiteral("raquo"), U'\u00bb'},
            {QStringLiteral("euro"), U'\u20ac'}, {QStringLiteral("pound"), U'\u00a3'}, {QStringLiteral("yen"), U'\u00a5'},
            {QStringLiteral("cent"), U'\u00a2'}, {QStringLiteral("ndash"), U'\u2013'}, {QStringLiteral("mdash"), U'\u2014'},
            {QStringLiteral("lsquo"), U'\u2018'}, {QStringLiteral("rsquo"), U'\u2019'}, {QStringLiteral("ldquo"), U'\u201c'},
            {QStringLiteral("rdquo"), U'\u201d'}, {QStringLiteral("bull"), U'\u2022'}, {QStringLiteral("hellip"), U'\u2026'},
            {QStringLiteral("larr"), U'\u2190'}, {QStringLiteral("rarr"), U'\u2192'}, {QStringLiteral("uarr"), U'\u2191'},
            {QStringLiteral("darr"), U'\u2193'}, {QStringLiteral("harr"), U'\u2194'}, {QStringLiteral("le"), U'\u2264'},
            {QStringLiteral("ge"), U'\u2265'},   {QStringLiteral("ne"), U'\u2260'},  {QStringLiteral("infin"), U'\u221e'},
        };
        if (i + 1 >= m_text.size() || !(m_text.at(i + 1) == u'#' || isAsciiLetter(m_text.at(i + 1))))
            return false;
        // The longest reference is 34 characters; matching within them keeps the search for its ";"
        // from running over the rest of a message full of "&".
        const QRegularExpressionMatch match = reference.match(m_text.mid(i, 34), 0, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return false;
        char32_t code = 0;
        if (match.hasCaptured(3)) {
            const auto found = named.constFind(match.captured(3));
            if (found == named.constEnd())
                return false;
            code = *found;
        } else {
            const bool decimal = match.hasCaptured(1);
            code = char32_t(match.captured(decimal ? 1 : 2).toUInt(nullptr, decimal ? 10 : 16));
            // No character, a surrogate or past Unicode: the replacement character.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                code = 0xFFFD;
        }
        m_buffer += QString::fromUcs4(&code, 1);
        m_resume = i + match.capturedLength(0);
        return true;
    }

    bool scanAutolink(qsizetype i)
    {
        // Neither form holds "<" or a blank, so unless a ">" comes first there is nothing to match;
        // checking that first keeps a message full of "<" from a search for ">" at every one.
        qsizetype end = i + 1;
        while (end < m_text.size() && m_text.at(end) != u'>' && m_text.at(end) != u'<' && m_text.at(end) > u' ')
            ++end;
        if (end >= m_text.size() || m_text.at(end) != u'>')
            return false;
        const QStringView inner = QStringView(m_text).sliced(i + 1, end - i - 1);
        // A mail address gets its scheme; any other address has one.
        QStringView scheme;
        if (!isUriAutolink(inner)) {
            if (!isEmailAutolink(inner))
                return false;
            scheme = u"mailto:";
        }
        // The same address as the autolink before it (a list of one address) shares its
        // destination, so the address is read and encoded once for both.
        int link = m_lastAutolink;
        if (link < 0 || m_links[size_t(link)].size() != scheme.size() + inner.size()
            || !m_links[size_t(link)].startsWith(scheme) || !m_links[size_t(link)].endsWith(inner)) {
            QString destination;
            destination.reserve(scheme.size() + inner.size());
            destination += scheme;
            destination += inner;
            link = m_lastAutolink = addLink(destination);
        }
        flushText();
        appendContent(piece(inner, InlineRun::plain, link));
        m_resume = end + 1;
        return true;
    }

    // [text](destination "title"): the text is parsed on its own, without further links (so a link
    // nests nothing deeper than its own text). An image, ![text](destination), shows its text
    // only: no link, and nothing is loaded.
    bool scanLink(qsizetype i, bool image)
    {
        const qsizetype n = m_text.size();
        const auto match = std::lower_bound(m_brackets.cbegin(), m_brackets.cend(), i,
                                            [](const Bracket& b, qsizetype at) { return b.open < at; });
        const qsizetype close = match == m_brackets.cend() || match->open != i ? -1 : match->close;
        if (close < 0 || close + 1 >= n || m_text.at(close + 1) != u'(' || m_linkScanBudget <= 0)
            return false;
        // Every look for a link's end is paid from one budget a few times the text's length, so
        // thousands of unfinished links cost a bounded multiple of reading the text once; past it
        // the rest reads as plain text.
        const auto charge = qScopeGuard([this, from = close + 2, &k = m_lastLinkScanEnd] {
            m_linkScanBudget -= qMax<qsizetype>(1, k - from);
        });

        // A destination or title longer than any real address is not a link: without this bound,
        // a message of many unfinished links would rescan its rest once per link.
        const qsizetype limit = qMin(n, close + 2 + maxLinkTail);
        qsizetype k = skipSpace(close + 2);
        const auto noteEnd = qScopeGuard([this, &k] { m_lastLinkScanEnd = k; });
        QString destination;
        if (k < n && m_text.at(k) == u'<') {
            ++k;
            while (k < limit && m_text.at(k) != u'>') {
                const QChar c = m_text.at(k);
                if (c == u'\n' || c == u'<')
                    return false;
                if (c == u'\\' && k + 1 < n && isAsciiPunctuation(m_text.at(k + 1)))
                    ++k;
                destination += m_text.at(k);
                ++k;
            }
            if (k >= limit)
                return false;
            ++k;
        } else {
            int parens = 0;
            while (k < limit) {
                const QChar c = m_text.at(k);
                if (c.isSpace() || c.category() == QChar::Other_Control)
                    break;
                if (c == u'\\' && k + 1 < n && isAsciiPunctuation(m_text.at(k + 1))) {
                    destination += m_text.at(k + 1);
                    k += 2;
                    continue;
                }
                if (c == u'(')
                    ++parens;
                if (c == u')') {
                    if (parens == 0)
                        break;
                    --parens;
                }
                destination += c;
                ++k;
            }
            if (parens != 0 || k >= limit)
                return false;
        }
        const qsizetype beforeTitle = k;
        k = skipSpace(k);
        if (k < n && k > beforeTitle && (m_text.at(k) == u'"' || m_text.at(k) == u'\'' || m_text.at(k) == u'(')) {
            const QChar end = m_text.at(k) == u'(' ? QChar(u')') : m_text.at(k);
            ++k;
            while (k < limit && m_text.at(k) != end) {
                if (m_text.at(k) == u'\\' && k + 1 < limit)
                    ++k;
                ++k;
            }
            if (k >= limit)
                return false;
            k = skipSpace(k + 1);
        }
        if (k >= n || m_text.at(k) != u')')
            return false;

        const InlineText inner = Parser(m_text.mid(i + 1, close - i - 1), false).parse();
        // A link to nowhere is its text, like an image.
        const int link = image || destination.isEmpty() ? -1 : addLink(destination);
        flushText();
        Item item;
        item.first = int(m_pieces.size());
        item.count = int(inner.runs.size());
        for (size_t r = 0; r < inner.runs.size(); ++r) {
            // An image's text keeps the links it makes itself (an autolink in it).
            const int innerLink = inner.runs[r].link;
            const int own = image && innerLink >= 0 ? addLink(inner.links.at(innerLink)) : link;
            m_pieces.push_back(piece(inner.runText(r), inner.runs[r].style, own));
        }
        append(item);
        m_resume = k + 1;
        return true;
    }

    // Spaces and tabs, and at most one line break.
    qsizetype skipSpace(qsizetype k) const
    {
        bool sawBreak = false;
        while (k < m_text.size()) {
            const QChar c = m_text.at(k);
            if (c == u'\n' && !sawBreak)
                sawBreak = true;
            else if (c != u' ' && c != u'\t')
                break;
            ++k;
        }
        return k;
    }

    qsizetype scanDelimiters(qsizetype i)
    {
        const QChar c = m_text.at(i);
        const qsizetype count = runLength(m_text, i, c);
        const QChar before = i > 0 ? m_text.at(i - 1) : QChar(u' ');
        const QChar after = i + count < m_text.size() ? m_text.at(i + count) : QChar(u' ');
        const bool beforeSpace = before.isSpace();
        const bool afterSpace = after.isSpace();
        const bool beforePunct = isPunctuation(before);
        const bool afterPunct = isPunctuation(after);
        const bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
        const bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);

        Item item;
        item.delimiter = true;
        item.ch = c.unicode();
        item.first = int(i);
        item.count = item.originalCount = int(count);
        if (c == u'_') {
            item.canOpen = leftFlanking && (!rightFlanking || beforePunct);
            item.canClose = rightFlanking && (!leftFlanking || afterPunct);
        } else if (c == u'~') {
            // Strikethrough is exactly two tildes on each side.
            item.canOpen = leftFlanking && count == 2;
            item.canClose = rightFlanking && count == 2;
        } else {
            item.canOpen = leftFlanking;
            item.canClose = rightFlanking;
        }
        flushText();
        append(item);
        return i + count;
    }

    // The text put in the buffer since the last entry becomes an entry of plain text.
    void flushText()
    {
        if (m_buffer.size() == m_flushed)
            return;
        const qsizetype start = m_flushed;
        m_flushed = m_buffer.size();
        appendContent(Piece{int(start), int(m_flushed - start), InlineRun::plain, -1});
    }

    // `text` put in the buffer as a piece in `style` (after any plain text pending: flushText).
    Piece piece(QStringView text, unsigned style, int link)
    {
        Q_ASSERT(m_flushed == m_buffer.size());
        const Piece added{int(m_buffer.size()), int(text.size()), style, link};
        m_buffer += text;
        m_flushed = m_buffer.size();
        return added;
    }

    int addLink(const QString& destination)
    {
        m_links.push_back(destination);
        return int(m_links.size()) - 1;
    }

    void appendContent(const Piece& piece)
    {
        Item item;
        item.first = int(m_pieces.size());
        item.count = 1;
        m_pieces.push_back(piece);
        append(item);
    }

    void append(Item item)
    {
        item.prev = m_tail;
        m_items.push_back(item);
        const int index = int(m_items.size()) - 1;
        if (m_tail >= 0)
            m_items[size_t(m_tail)].next = index;
        else
            m_head = index;
        m_tail = index;
    }

    void unlink(int index)
    {
        Item& item = m_items[size_t(index)];
        if (item.prev >= 0)
            m_items[size_t(item.prev)].next = item.next;
        else
            m_head = item.next;
        if (item.next >= 0)
            m_items[size_t(item.next)].prev = item.prev;
        else
            m_tail = item.prev;
        item.prev = item.next = -1;
    }

    static int bucket(const Item& closer)
    {
        const int kind = closer.ch == u'*' ? 0 : closer.ch == u'_' ? 1 : 2;
        return kind * 6 + (closer.canOpen ? 3 : 0) + closer.originalCount % 3;
    }

    // Pairs delimiter runs into emphasis, strong emphasis and strikethrough, innermost first, by
    // the usual left-to-right closer search (with the rule of three for "*" and "_").
    void processEmphasis()
    {
        std::array<int, 18> openersBottom;
        openersBottom.fill(-1);
        int closer = m_head;
        while (closer >= 0) {
            Item& c = m_items[size_t(closer)];
            if (!c.delimiter || !c.canClose) {
                closer = c.next;
                continue;
            }
            const int bottom = openersBottom[size_t(bucket(c))];
            int opener = c.prev;
            bool found = false;
            // Entries keep their text order, so an index is a position the search may stop at.
            while (opener > bottom) {
                const Item& o = m_items[size_t(opener)];
                if (o.delimiter && o.canOpen && o.ch == c.ch) {
                    const bool ruleOfThree = c.ch != u'~' && (o.canClose || c.canOpen)
                        && (o.originalCount + c.originalCount) % 3 == 0
                        && !(o.originalCount % 3 == 0 && c.originalCount % 3 == 0);
                    if (!ruleOfThree) {
                        found = true;
                        break;
                    }
                }
                opener = o.prev;
            }
            if (!found) {
                openersBottom[size_t(bucket(c))] = c.prev;
                if (!c.canOpen)
                    c.canClose = false;
                closer = c.next;
                continue;
            }
            closer = match(opener, closer);
        }
    }

    // Records a span over what lies between the two runs, which leaves the working list (nothing
    // inside may pair with anything outside); returns where the search goes on.
    int match(int opener, int closer)
    {
        Item& o = m_items[size_t(opener)];
        Item& c = m_items[size_t(closer)];
        const int used = c.ch == u'~' ? 2 : (o.count >= 2 && c.count >= 2 ? 2 : 1);
        const unsigned style = c.ch == u'~' ? InlineRun::strikethrough
            : used == 2                     ? InlineRun::strong
                                            : InlineRun::emphasis;
        if (opener + 1 <= closer - 1)
            m_spans.push_back(Span{opener + 1, closer - 1, style});
        for (int k = o.next; k != closer;) {
            const int next = m_items[size_t(k)].next;
            unlink(k);
            k = next;
        }
        o.count -= used;
        c.count -= used;
        if (o.count == 0)
            unlink(opener);
        if (c.count == 0) {
            const int next = c.next;
            unlink(closer);
            return next;
        }
        return closer;
    }

    // Every entry in text order with the styles of the spans around it: per style, a count of the
    // spans that begin and end at each entry, summed along the way, so a thousand nested spans
    // cost no more than a thousand side by side.
    InlineText assemble()
    {
        const size_t n = m_items.size();
        // Only the styles some span has get a count.
        std::array<std::vector<int>, 3> depth;
        const auto slot = [](unsigned style) { return style == InlineRun::emphasis ? 0 : style == InlineRun::strong ? 1 : 2; };
        for (const Span& span : m_spans) {
            std::vector<int>& d = depth[size_t(slot(span.style))];
            if (d.empty())
                d.assign(n + 1, 0);
            ++d[size_t(span.first)];
            --d[size_t(span.last) + 1];
        }
        const auto sameLink = [this](int a, int b) {
            return a == b || (a >= 0 && b >= 0 && m_links[size_t(a)] == m_links[size_t(b)]);
        };
        // Every non-empty piece of text in order, with its style and destination.
        const auto walk = [&](const auto& take) {
            std::array<int, 3> open{0, 0, 0};
            for (size_t k = 0; k < n; ++k) {
                unsigned outer = 0;
                if (!m_spans.empty()) {
                    for (size_t b = 0; b < 3; ++b)
                        open[b] += depth[b].empty() ? 0 : depth[b][k];
                    outer = (open[0] > 0 ? unsigned(InlineRun::emphasis) : 0u)
                        | (open[1] > 0 ? unsigned(InlineRun::strong) : 0u)
                        | (open[2] > 0 ? unsigned(InlineRun::strikethrough) : 0u);
                }
                const Item& item = m_items[k];
                if (item.delimiter) {
                    // What is left of a run that did not pair (fully) is text.
                    if (item.count > 0)
                        take(QStringView(m_text).sliced(item.first, item.count), outer, -1);
                    continue;
                }
                for (int p = item.first; p < item.first + item.count; ++p) {
                    const Piece& piece = m_pieces[size_t(p)];
                    if (piece.length > 0)
                        take(QStringView(m_buffer).sliced(piece.start, piece.length), piece.style | outer, piece.link);
                }
            }
        };
        // Pieces of one style and destination in a row make one run. The runs and their text are
        // counted first, so each list is made as long as it will be instead of growing (and being
        // copied) as it fills.
        qsizetype count = 0;
        qsizetype length = 0;
        unsigned style = 0;
        int link = -1;
        walk([&](QStringView piece, unsigned pieceStyle, int pieceLink) {
            if (count == 0 || pieceStyle != style || !sameLink(pieceLink, link))
                ++count;
            length += piece.size();
            style = pieceStyle;
            link = pieceLink;
        });
        InlineText result;
        result.text.reserve(length);
        result.runs.reserve(size_t(count));
        walk([&](QStringView piece, unsigned pieceStyle, int pieceLink) {
            result.text += piece;
            if (!result.runs.empty() && pieceStyle == result.runs.back().style
                && sameLink(pieceLink, result.runs.back().link))
                result.runs.back().end = result.text.size();
            else
                result.runs.push_back(InlineText::Run{result.text.size(), pieceStyle, pieceLink});
        });
        result.links.reserve(qsizetype(m_links.size()));
        for (QString& destination : m_links)
            result.links.append(std::move(destination));
        return result;
    }

    const QString m_text;
    const bool m_allowLinks;
    // The text of every entry, in text order; what follows m_flushed is plain text not yet made an
    // entry.
    QString m_buffer;
    qsizetype m_flushed = 0;
    std::vector<Piece> m_pieces;
    std::vector<QString> m_links;
    int m_lastAutolink = -1;
    std::vector<Item> m_items;
    std::vector<Span> m_spans;
    int m_head = -1;
    int m_tail = -1;
    qsizetype m_resume = 0;
    qsizetype m_linkScanBudget = 8 * m_text.size() + 65536;
    qsizetype m_lastLinkScanEnd = 0;
    std::unordered_map<qsizetype, std::vector<qsizetype>> m_backtickRuns;
    // Every opening bracket in text order, with its closing one (-1 for none): a list rather than
    // a map, as a message may be made of little else.
    struct Bracket
    {
        qsizetype open;
        qsizetype close;
    };
    std::vector<Bracket> m_brackets;
};

} // namespace

InlineText InlineMarkdown::parseText(const QString& text)
{
    // Text with nothing that may start a span (most list items, cells and short paragraphs) is
    // one plain run. Entries count in ints: no answer of the service holds a text this long, and
    // past it the text shows as it is written.
    if (std::none_of(text.cbegin(), text.cend(), mayStartSyntax) || text.size() >= std::numeric_limits<int>::max() / 2) {
        InlineText plain;
        plain.text = text;
        if (!text.isEmpty())
            plain.runs.push_back(InlineText::Run{text.size(), InlineRun::plain, -1});
        return plain;
    }
    return Parser(text, true).parse();
}

QList<InlineRun> InlineMarkdown::parse(const QString& text)
{
    return parseText(text).toRuns();
}

QString InlineMarkdown::plainText(const QList<InlineRun>& runs)
{
    QString text;
    for (const InlineRun& run : runs)
        text += run.text;
    return text;
}
