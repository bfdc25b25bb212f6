#include "InlineMarkdown.h"

#include <QUrl>

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A run of "*", "_" or "~" that may open or close emphasis, strong emphasis or strikethrough. What
// is not used by a span shows as text. Runs are kept in text order, apart from the text between
// them (Piece), so matching them walks runs only; a message may be made of little else than
// runs (every character of "*_*_…_*_*" is one), so a run is kept in two words.
struct Delimiter
{
    static constexpr std::array<char16_t, 3> characters{u'*', u'_', u'~'};
    // The longest run kept as a run; a longer one is text.
    static constexpr qsizetype longest = (qsizetype(1) << 26) - 1;

    int pieces = 0;           // the pieces of text before it
    quint32 count : 26 = 0;   // its characters not used by a span
    quint32 kind : 2 = 0;     // its character, in `characters`
    quint32 lengthMod3 : 2 = 0; // the run's whole length, modulo 3 (for the rule of three)
    quint32 canOpen : 1 = 0;
    quint32 canClose : 1 = 0;

    char16_t ch() const { return characters[kind]; }
};
static_assert(sizeof(Delimiter) == 8);

// A styled stretch of the parsed text, which is kept in one buffer: most stretches are a few
// characters long, and a string or a list of their own for each would cost an allocation each.
// Stretches follow one another in the buffer, so each starts where the one before it ends.
struct Piece
{
    int end = 0;
    unsigned style = 0;
    int link = -1; // into the parser's destinations; -1 for none
};

// The styles a span gives what lies between its two delimiter runs.
constexpr std::array<unsigned, 3> spanStyles{InlineRun::emphasis, InlineRun::strong, InlineRun::strikethrough};

// Emphasis, strong emphasis or strikethrough over what lies between two delimiter runs.
struct Span
{
    int opener = 0;
    int closer = 0;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiPunctuation(QChar c)
{
    // Asked of nearly every character of a message full of delimiters: a table, not a search.
    static constexpr auto table = [] {
        std::array<bool, 128> punctuation{};
        for (const char p : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"))
            punctuation[size_t(p)] = true;
        return punctuation;
    }();
    return c.unicode() < 128 && table[c.unicode()];
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiAlphanumeric(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c);
}

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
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

// A mail address `name@host` as the path of a mailto: address: its name percent-encoded but for
// letters, digits and the punctuation no reader of an address takes for a delimiter or an escape.
// Null when nothing needs it.
QString escapedMailName(QStringView address)
{
    static constexpr std::string_view kept = "!$'*+=/-._~";
    const qsizetype at = address.lastIndexOf(u'@');
    const QStringView name = address.first(at);
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) {
            return isAsciiAlphanumeric(c) || (c.unicode() < 128 && kept.find(char(c.unicode())) != std::string_view::npos);
        }))
        return {};
    return QString::fromLatin1(QUrl::toPercentEncoding(name.toString(), "!$'*+=/")) + address.sliced(at).toString();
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

// The character a named reference ("&amp;") stands for, of the common names; none for another.
std::optional<char32_t> namedCharacter(QStringView name)
{
    // Sorted by name, for a binary search.
    static constexpr std::array<std::pair<std::u16string_view, char32_t>, 39> named{{
        {u"amp", U'&'},         {u"apos", U'\''},       {u"bull", U'\u2022'},   {u"cent", U'\u00a2'},
        {u"copy", U'\u00a9'},   {u"darr", U'\u2193'},   {u"deg", U'\u00b0'},    {u"divide", U'\u00f7'},
        {u"euro", U'\u20ac'},   {u"ge", U'\u2265'},     {u"gt", U'>'},          {u"harr", U'\u2194'},
        {u"hellip", U'\u2026'}, {u"infin", U'\u221e'},  {u"laquo", U'\u00ab'},  {u"larr", U'\u2190'},
        {u"ldquo", U'\u201c'},  {u"le", U'\u2264'},     {u"lsquo", U'\u2018'},  {u"lt", U'<'},
        {u"mdash", U'\u2014'},  {u"middot", U'\u00b7'}, {u"nbsp", U'\u00a0'},   {u"ndash", U'\u2013'},
        {u"ne", U'\u2260'},     {u"para", U'\u00b6'},   {u"plusmn", U'\u00b1'}, {u"pound", U'\u00a3'},
        {u"quot", U'"'},        {u"raquo", U'\u00bb'},  {u"rarr", U'\u2192'},   {u"rdquo", U'\u201d'},
        {u"reg", U'\u00ae'},    {u"rsquo", U'\u2019'},  {u"sect", U'\u00a7'},   {u"times", U'\u00d7'},
        {u"trade", U'\u2122'},  {u"uarr", U'\u2191'},   {u"yen", U'\u00a5'},
    }};
    static_assert(std::is_sorted(named.cbegin(), named.cend(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    const std::u16string_view key(name.utf16(), size_t(name.size()));
    const auto found = std::lower_bound(named.cbegin(), named.cend(), key,
                                        [](const auto& entry, std::u16string_view k) { return entry.first < k; });
    if (found == named.cend() || found->first != key)
        return std::nullopt;
    return found->second;
}

// How many characters from `from` on satisfy `accepted`, counting no further than `most` + 1.
template<typename Accepted>
qsizetype runOf(QStringView text, qsizetype from, qsizetype most, Accepted accepted)
{
    qsizetype end = from;
    while (end < text.size() && end - from <= most && accepted(text.at(end)))
        ++end;
    return end - from;
}

// The longest destination and title of a link, together.
constexpr qsizetype maxLinkTail = 4096;

class Parser
{
public:
    Parser(QStringView text, bool allowLinks)
        : m_text(text)
        , m_allowLinks(allowLinks)
    {
        indexBackticks();
        if (m_allowLinks) {
            indexBrackets();
            // The scan reads the text from its start again.
            for (auto& [length, runs] : m_backtickRuns)
                runs.next = 0;
        }
        // Never more text than the message has: references and escapes only shorten it.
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
                m_buffer += m_text.sliced(i, end - i);
                i = end;
            }
        }
        flushText();
    }

    static qsizetype runLength(QStringView text, qsizetype from, QChar c)
    {
        qsizetype end = from;
        while (end < text.size() && text.at(end) == c)
            ++end;
        return end - from;
    }

    // Every maximal run of backticks, by length, in text order: a code span closes at the next
    // run of the same length, found from where the last look for one of that length ended
    // (codeSpanEnd) instead of by a scan of the rest. The same pass counts the places where a
    // delimiter run or a piece may start, so their lists are about as long as they need to be at
    // once: they are copied seldom as they fill, and hold no room per character.
    void indexBackticks()
    {
        qsizetype delimiterRuns = 0;
        qsizetype textStretches = 0; // between delimiter runs
        qsizetype otherStarts = 0;   // backtick runs, "<" and "["
        bool afterRun = true;
        const qsizetype n = m_text.size();
        for (qsizetype i = 0; i < n;) {
            const QChar c = m_text.at(i);
            const bool delimiter = c == u'*' || c == u'_' || c == u'~';
            if (!delimiter && afterRun)
                ++textStretches;
            afterRun = delimiter;
            if (!mayStartSyntax(c)) {
                // Plain text up to where something else may start, at once.
                ++i;
                while (i < n && !mayStartSyntax(m_text.at(i)))
                    ++i;
            } else if (c == u'`') {
                const qsizetype length = runLength(m_text, i, u'`');
                m_backtickRuns[int(length)].starts.push_back(int(i));
                ++otherStarts;
                i += length;
            } else if (delimiter) {
                ++delimiterRuns;
                i += runLength(m_text, i, c);
            } else if (c == u'\\' && i + 1 < n && m_text.at(i + 1) != u'`' && isAsciiPunctuation(m_text.at(i + 1))) {
                i += 2; // an escaped character is text
            } else {
                if (c == u'<' || c == u'[')
                    ++otherStarts;
                ++i;
            }
        }
        m_delimiters.reserve(size_t(delimiterRuns));
        // A piece of the text between two delimiter runs, and one from each code span (two
        // backtick runs, and the text between them), autolink or link.
        m_pieces.reserve(size_t(textStretches + otherStarts));
    }

    // The end of the code span whose opening backticks start at `from`, or -1. A pass over the
    // text asks in text order, so the run it looks for is never before the one last found.
    qsizetype codeSpanEnd(qsizetype from, qsizetype* contentStart = nullptr, qsizetype* contentEnd = nullptr)
    {
        const qsizetype open = runLength(m_text, from, u'`');
        const auto found = m_backtickRuns.find(int(open));
        if (found == m_backtickRuns.end())
            return -1;
        BacktickRuns& runs = found->second;
        while (runs.next < runs.starts.size() && runs.starts[runs.next] < from + open)
            ++runs.next;
        if (runs.next == runs.starts.size())
            return -1;
        const qsizetype close = runs.starts[runs.next];
        if (contentStart)
            *contentStart = from + open;
        if (contentEnd)
            *contentEnd = close;
        return close + open;
    }

    // The closing bracket of every opening one, in one pass that skips escapes and code spans;
    // -1 for an opening bracket without one.
    void indexBrackets()
    {
        std::vector<int> open; // into m_brackets
        const qsizetype n = m_text.size();
        for (qsizetype j = 0; j < n;) {
            const QChar c = m_text.at(j);
            if (c == u'\\' && j + 1 < n && isAsciiPunctuation(m_text.at(j + 1))) {
                j += 2;
            } else if (c == u'`') {
                const qsizetype after = codeSpanEnd(j);
                j = after < 0 ? j + runLength(m_text, j, u'`') : after;
            } else if (c == u'[') {
                open.push_back(int(m_brackets.size()));
                m_brackets.push_back(Bracket{int(j), -1});
                ++j;
            } else if (c == u']') {
                if (!open.empty()) {
                    m_brackets[size_t(open.back())].close = int(j);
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
            m_buffer += m_text.sliced(i, open);
            return i + open;
        }
        QStringView content = m_text.sliced(start, end - start);
        // One space on each side is padding, unless the span is nothing but spaces.
        if (content.size() >= 2 && content.front() == u' ' && content.back() == u' '
            && content.count(u' ') != content.size())
            content = content.sliced(1, content.size() - 2);
        if (!content.isEmpty()) {
            flushText();
            addPiece(content, InlineRun::code, -1);
        }
        return after;
    }

    // A character reference: "&#9731;" (1 to 7 digits), "&#x2603;" (1 to 6 hexadecimal digits) or
    // one of the common named ones ("&amp;", a name of 2 to 32 letters and digits starting with a
    // letter). What it stands for is plain text (a decoded "*" opens no emphasis); an unknown
    // name stays as written.
    bool scanEntity(qsizetype i)
    {
        const qsizetype n = m_text.size();
        if (i + 1 >= n)
            return false;
        char32_t code = 0;
        qsizetype end = 0; // the ";"
        if (m_text.at(i + 1) == u'#') {
            const bool hex = i + 2 < n && (m_text.at(i + 2) == u'x' || m_text.at(i + 2) == u'X');
            const qsizetype from = i + (hex ? 3 : 2);
            const qsizetype most = hex ? 6 : 7;
            const qsizetype digits
                = hex ? runOf(m_text, from, most, isAsciiHexDigit) : runOf(m_text, from, most, isAsciiDigit);
            end = from + digits;
            if (digits < 1 || digits > most || end >= n || m_text.at(end) != u';')
                return false;
            code = char32_t(m_text.sliced(from, digits).toUInt(nullptr, hex ? 16 : 10));
            // No character, a surrogate or past Unicode: the replacement character.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                code = 0xFFFD;
        } else {
            if (!isAsciiLetter(m_text.at(i + 1)))
                return false;
            const qsizetype length = runOf(m_text, i + 1, 32, isAsciiAlphanumeric);
            end = i + 1 + length;
            if (length < 2 || length > 32 || end >= n || m_text.at(end) != u';')
                return false;
            const std::optional<char32_t> named = namedCharacter(m_text.sliced(i + 1, length));
            if (!named)
                return false;
            code = *named;
        }
        if (QChar::requiresSurrogates(code)) {
            m_buffer += QChar(QChar::highSurrogate(code));
            m_buffer += QChar(QChar::lowSurrogate(code));
        } else {
            m_buffer += QChar(char16_t(code));
        }
        m_resume = end + 1;
        return true;
    }

    bool scanAutolink(qsizetype i)
    {
        // Neither form holds "<" or a blank, so unless a ">" comes first there is nothing to match;
        // checking that first keeps a message full of "<" from a search for ">" at every one.
        qsizetype end = i + 1;
        while (end < m_text.size() && m_text.at(end) != u'>' && m_text.at(end) != u'<' && m_text.at(end) > u' '
               && !m_text.at(end).isSpace())
            ++end;
        if (end >= m_text.size() || m_text.at(end) != u'>')
            return false;
        const QStringView inner = m_text.sliced(i + 1, end - i - 1);
        // A mail address gets its scheme, and opens the address it shows: what a mail address
        // would read as the start of its fields or an escape goes in escaped. Any other address
        // has a scheme.
        QStringView scheme;
        QString escaped;
        if (!isUriAutolink(inner)) {
            if (!isEmailAutolink(inner))
                return false;
            scheme = u"mailto:";
            escaped = escapedMailName(inner);
        }
        const QStringView address = escaped.isNull() ? inner : QStringView(escaped);
        // The same address as the autolink before it (a list of one address) shares its
        // destination, so the address is read and encoded once for both.
        int link = m_lastAutolink;
        if (link < 0 || m_links[size_t(link)].size() != scheme.size() + address.size()
            || !m_links[size_t(link)].startsWith(scheme) || !m_links[size_t(link)].endsWith(address)) {
            QString destination;
            destination.reserve(scheme.size() + address.size());
            destination += scheme;
            destination += address;
            link = m_lastAutolink = addLink(destination);
        }
        flushText();
        addPiece(inner, InlineRun::plain, link);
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

        const InlineText inner = Parser(m_text.sliced(i + 1, close - i - 1), false).parse();
        // A link to nowhere is its text, like an image.
        const int link = image || destination.isEmpty() ? -1 : addLink(destination);
        flushText();
        for (size_t r = 0; r < inner.runs.size(); ++r) {
            // An image's text keeps the links it makes itself (an autolink in it).
            const int innerLink = inner.runs[r].link;
            const int own = image && innerLink >= 0 ? addLink(inner.links.at(innerLink)) : link;
            addPiece(inner.runText(r), inner.runs[r].style, own);
        }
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

        if (count > Delimiter::longest) {
            // Longer than any span needs: its characters are text.
            m_buffer += m_text.sliced(i, count);
            return i + count;
        }
        flushText();
        Delimiter run;
        run.count = quint32(count);
        run.pieces = int(m_pieces.size());
        run.kind = c == u'*' ? 0 : c == u'_' ? 1 : 2;
        run.lengthMod3 = quint32(count % 3);
        if (c == u'_') {
            run.canOpen = leftFlanking && (!rightFlanking || beforePunct);
            run.canClose = rightFlanking && (!leftFlanking || afterPunct);
        } else if (c == u'~') {
            // Strikethrough is exactly two tildes on each side.
            run.canOpen = leftFlanking && count == 2;
            run.canClose = rightFlanking && count == 2;
        } else {
            run.canOpen = leftFlanking;
            run.canClose = rightFlanking;
        }
        m_delimiters.push_back(run);
        return i + count;
    }

    // The text put in the buffer since the last piece becomes a piece of plain text.
    void flushText()
    {
        if (m_buffer.size() == m_flushed)
            return;
        m_flushed = m_buffer.size();
        m_pieces.push_back(Piece{int(m_flushed), InlineRun::plain, -1});
    }

    // `text` put in the buffer as a piece in `style` (after any plain text pending: flushText).
    void addPiece(QStringView text, unsigned style, int link)
    {
        Q_ASSERT(m_flushed == m_buffer.size());
        m_buffer += text;
        m_flushed = m_buffer.size();
        m_pieces.push_back(Piece{int(m_flushed), style, link});
    }

    int addLink(const QString& destination)
    {
        m_links.push_back(destination);
        return int(m_links.size()) - 1;
    }

    static int bucket(const Delimiter& closer)
    {
        return int(closer.kind) * 6 + (closer.canOpen ? 3 : 0) + int(closer.lengthMod3);
    }

    static size_t slot(unsigned style)
    {
        return size_t(std::find(spanStyles.cbegin(), spanStyles.cend(), style) - spanStyles.cbegin());
    }

    // Pairs delimiter runs into emphasis, strong emphasis and strikethrough, innermost first, by
    // the usual left-to-right closer search (with the rule of three for "*" and "_"). The runs that
    // may still open a span wait on a stack in text order: a span takes what lies between its two
    // runs out of the running (nothing inside may pair with anything outside), and that is always
    // the top of the stack.
    void processEmphasis()
    {
        // Per kind of closer, the last run that no opener at or before it can pair with.
        std::array<int, 18> openersBottom;
        openersBottom.fill(-1);
        std::vector<int> open;
        for (int closer = 0; closer < int(m_delimiters.size()); ++closer) {
            Delimiter& c = m_delimiters[size_t(closer)];
            while (c.canClose && c.count > 0) {
                const int bottom = openersBottom[size_t(bucket(c))];
                qsizetype found = qsizetype(open.size()) - 1;
                for (; found >= 0 && open[size_t(found)] > bottom; --found) {
                    const Delimiter& o = m_delimiters[size_t(open[size_t(found)])];
                    if (o.kind != c.kind)
                        continue;
                    const bool ruleOfThree = c.ch() != u'~' && (o.canClose || c.canOpen)
                        && (o.lengthMod3 + c.lengthMod3) % 3 == 0 && !(o.lengthMod3 == 0 && c.lengthMod3 == 0);
                    if (!ruleOfThree)
                        break;
                }
                if (found < 0 || open[size_t(found)] <= bottom) {
                    openersBottom[size_t(bucket(c))] = closer - 1;
                    if (!c.canOpen)
                        c.canClose = false;
                    break;
                }
                open.resize(size_t(found) + 1);
                match(open.back(), closer);
                if (m_delimiters[size_t(open.back())].count == 0)
                    open.pop_back();
            }
            if (c.canOpen && c.count > 0)
                open.push_back(closer);
        }
    }

    // Records a span over what lies between the two runs and uses up their characters.
    void match(int opener, int closer)
    {
        Delimiter& o = m_delimiters[size_t(opener)];
        Delimiter& c = m_delimiters[size_t(closer)];
        const int used = c.ch() == u'~' ? 2 : (o.count >= 2 && c.count >= 2 ? 2 : 1);
        const unsigned style = c.ch() == u'~' ? InlineRun::strikethrough
            : used == 2                     ? InlineRun::strong
                                            : InlineRun::emphasis;
        if (closer - opener > 1 || c.pieces > o.pieces) {
            // Spans of a style are kept as the stretches they cover together: spans are found in
            // the order of their closers, and one that begins at or after this one's opener
            // lies inside it, so what is left are stretches apart from each other, in text order.
            std::vector<Span>& spans = m_spans[slot(style)];
            while (!spans.empty() && spans.back().opener >= opener)
                spans.pop_back();
            spans.push_back(Span{opener, closer});
        }
        o.count -= used;
        c.count -= used;
    }

    // Every piece and every run's unused characters in text order, with the styles of the spans
    // around them (a run's own characters are inside the spans that begin before it and end after
    // it; the pieces after it inside those that begin at it or before and end after it).
    InlineText assemble()
    {
        const auto sameLink = [this](int a, int b) {
            return a == b || (a >= 0 && b >= 0 && m_links[size_t(a)] == m_links[size_t(b)]);
        };
        // Every non-empty stretch of text in order, with its style and destination: `take(text,
        // style, link)`, or `fill(character, count, style)` for a run's characters.
        const auto walk = [&](const auto& take, const auto& fill) {
            // Only the styles some span has are looked at; per style, the first stretch that may
            // still cover what comes.
            std::array<size_t, 3> styles{};
            size_t styleCount = 0;
            for (size_t b = 0; b < 3; ++b) {
                if (!m_spans[b].empty())
                    styles[styleCount++] = b;
            }
            std::array<size_t, 3> next{0, 0, 0};
            // The styles of the spans that cover what lies after run d (its own characters if
            // `itself`); d never goes down from one call to the next.
            const auto styleAt = [&](int d, bool itself) {
                unsigned outer = 0;
                for (size_t k = 0; k < styleCount; ++k) {
                    const size_t b = styles[k];
                    const std::vector<Span>& spans = m_spans[b];
                    while (next[b] < spans.size() && spans[next[b]].closer <= d)
                        ++next[b];
                    if (next[b] < spans.size() && (itself ? spans[next[b]].opener < d : spans[next[b]].opener <= d))
                        outer |= spanStyles[b];
                }
                return outer;
            };
            // The pieces before run `end` from those before run `after` on (all that remain for
            // none), in the styles of the spans around them.
            size_t piece = 0;
            int start = 0;
            const auto takePieces = [&](int after, size_t end) {
                if (piece == end)
                    return;
                const unsigned outer = after >= 0 ? styleAt(after, false) : 0u;
                for (; piece < end; ++piece) {
                    const Piece& p = m_pieces[piece];
                    if (p.end > start)
                        take(QStringView(m_buffer).sliced(start, p.end - start), p.style | outer, p.link);
                    start = p.end;
                }
            };
            for (int d = 0; d < int(m_delimiters.size()); ++d) {
                const Delimiter& run = m_delimiters[size_t(d)];
                takePieces(d - 1, size_t(run.pieces));
                // What is left of a run that did not pair (fully) is text.
                if (run.count > 0)
                    fill(QChar(run.ch()), int(run.count), styleAt(d, true));
            }
            takePieces(int(m_delimiters.size()) - 1, m_pieces.size());
        };
        // Stretches of one style and destination in a row make one run. The runs and their text
        // are counted first, so each list is made as long as it will be instead of growing (and
        // being copied) as it fills.
        qsizetype count = 0;
        qsizetype length = 0;
        unsigned style = 0;
        int link = -1;
        const auto countOne = [&](qsizetype size, unsigned pieceStyle, int pieceLink) {
            if (count == 0 || pieceStyle != style || !sameLink(pieceLink, link))
                ++count;
            length += size;
            style = pieceStyle;
            link = pieceLink;
        };
        walk([&](QStringView piece, unsigned pieceStyle, int link) { countOne(piece.size(), pieceStyle, link); },
             [&](QChar, int repeat, unsigned runStyle) { countOne(repeat, runStyle, -1); });
        InlineText result;
        result.text.reserve(length);
        result.runs.reserve(size_t(count));
        const auto endRun = [&](unsigned pieceStyle, int pieceLink) {
            if (!result.runs.empty() && pieceStyle == result.runs.back().style
                && sameLink(pieceLink, result.runs.back().link))
                result.runs.back().end = result.text.size();
            else
                result.runs.push_back(InlineText::Run{result.text.size(), pieceStyle, pieceLink});
        };
        walk(
            [&](QStringView piece, unsigned pieceStyle, int pieceLink) {
                result.text += piece;
                endRun(pieceStyle, pieceLink);
            },
            [&](QChar ch, int repeat, unsigned runStyle) {
                result.text.resize(result.text.size() + repeat, ch);
                endRun(runStyle, -1);
            });
        result.links.reserve(qsizetype(m_links.size()));
        for (QString& destination : m_links)
            result.links.append(std::move(destination));
        return result;
    }

    const QStringView m_text;
    const bool m_allowLinks;
    // The text of every piece, in text order; what follows m_flushed is plain text not yet made a
    // piece.
    QString m_buffer;
    qsizetype m_flushed = 0;
    std::vector<Piece> m_pieces;
    std::vector<QString> m_links;
    int m_lastAutolink = -1;
    std::vector<Delimiter> m_delimiters;
    // Per style (emphasis, strong emphasis, strikethrough), the stretches its spans cover.
    std::array<std::vector<Span>, 3> m_spans;
    qsizetype m_resume = 0;
    qsizetype m_linkScanBudget = 8 * m_text.size() + 65536;
    qsizetype m_lastLinkScanEnd = 0;
    struct BacktickRuns
    {
        std::vector<int> starts;
        size_t next = 0; // the first that may still close a span
    };
    std::unordered_map<int, BacktickRuns> m_backtickRuns;
    // Every opening bracket in text order, with its closing one (-1 for none): a list rather than
    // a map, as a message may be made of little else.
    struct Bracket
    {
        int open;
        int close;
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
