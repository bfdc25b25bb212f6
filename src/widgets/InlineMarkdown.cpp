/*
 * Parses a message's inline Markdown into flat styled runs, and writes runs back out as HTML or
 * plain text. A Parser indexes backtick runs and bracket pairs. scan then walks the text once:
 * escapes, code spans, character references, autolinks and links become text or finished nodes,
 * and each run of "*", "_" or "~" becomes a delimiter item on a linked list kept in a vector.
 * processEmphasis pairs delimiters into spans in place, and assemble reads the list out as a node
 * tree. flatten then merges the tree into InlineRun entries carrying a style bit set and the
 * enclosing link.
 */
#include "InlineMarkdown.h"

#include "ExternalLink.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

// A parsed span: plain text, or a styled container of spans.
struct Node
{
    enum class Kind { text, emphasis, strong, strikethrough, code, link };

    Kind kind = Kind::text;
    QString text;  // text and code
    QString link;  // link destination
    // Filled for emphasis, strong, strikethrough and link spans; text and code keep their content
    // in text.
    std::vector<Node> children;
};

// One entry of the working list while emphasis is matched: text, a finished span, or a run of
// delimiter characters that may still open or close emphasis.
struct Item
{
    enum class Type { node, delimiter };

    Type type = Type::node;
    Node node;
    QChar ch;
    // count is what matches have not used yet; originalCount is the run's length as scanned, which
    // the rule of three and bucket read.
    int count = 0;
    int originalCount = 0;
    bool canOpen = false;
    bool canClose = false;
    int order = 0; // grows along the list; lets a search stop at a known position
    // prev and next are indices into Parser::m_items, -1 at the list's ends; an unlinked item
    // stays in the vector.
    int prev = -1;
    int next = -1;
};

bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
}

// Unicode punctuation and symbols count as punctuation too for the flanking rules of
// scanDelimiters.
bool isPunctuation(QChar c)
{
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

Node textNode(const QString& text)
{
    Node n;
    n.text = text;
    return n;
}

// The longest destination and title of a link, together.
constexpr qsizetype maxLinkTail = 4096;

class Parser
{
public:
    // Bracket pairs are indexed only when links are allowed, since only scanLink reads them.
    Parser(const QString& text, bool allowLinks)
        : m_text(text)
        , m_allowLinks(allowLinks)
    {
        indexBackticks();
        if (m_allowLinks)
            indexBrackets();
    }

    // The three passes run in this order on one list; assemble moves the nodes out of it.
    std::vector<Node> parse()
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
            // A backslash before ASCII punctuation yields that character as plain text, so "\*"
            // opens no emphasis; before anything else the backslash stays.
            if (c == u'\\' && i + 1 < n && isAsciiPunctuation(m_text.at(i + 1))) {
                m_pending += m_text.at(i + 1);
                i += 2;
            } else if (c == u'`') {
                i = scanCode(i);
            } else if (c == u'&' && scanEntity(i)) {
                i = m_resume;
            } else if (c == u'<' && scanAutolink(i)) {
                i = m_resume;
            } else if (c == u'[' && m_allowLinks && scanLink(i)) {
                i = m_resume;
            } else if (c == u'*' || c == u'_' || c == u'~') {
                i = scanDelimiters(i);
            } else {
                m_pending += c;
                ++i;
            }
        }
        // Text still pending at the end becomes the list's last item.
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
            // Positions are pushed in text order, so each list is sorted for the binary search;
            // "``a`` b `" gives length 2 → {0, 3} and length 1 → {8}.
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
        // The first run of the same length that starts after this one's last backtick closes it;
        // in "``a`` b `" the span from 0 finds 3, so the content is 2..3 and the span ends at 5.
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
        std::vector<qsizetype> open;
        const qsizetype n = m_text.size();
        // Skips escapes and code spans as scan does, so an escaped bracket or one inside a code
        // span gets no entry and never pairs.
        for (qsizetype j = 0; j < n;) {
            const QChar c = m_text.at(j);
            if (c == u'\\' && j + 1 < n && isAsciiPunctuation(m_text.at(j + 1))) {
                j += 2;
            } else if (c == u'`') {
                const qsizetype after = codeSpanEnd(j);
                // A backtick run without a closer is passed over whole, as scanCode leaves it.
                j = after < 0 ? j + runLength(m_text, j, u'`') : after;
            } else if (c == u'[') {
                open.push_back(j);
                // Recorded as -1 first so an unmatched opener still has an entry; a later "]"
                // overwrites it.
                m_bracketClose[j] = -1;
                ++j;
            } else if (c == u']') {
                // A "]" with no open bracket is ignored; the innermost open bracket pairs first,
                // so in "[a [b] c]" the outer one pairs with the last "]".
                if (!open.empty()) {
                    m_bracketClose[open.back()] = j;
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
            // With no closing run the backticks stay as plain text and scanning goes on after
            // them.
            const qsizetype open = runLength(m_text, i, u'`');
            m_pending += m_text.mid(i, open);
            return i + open;
        }
        // The content lies between the two runs: "` a `" gives " a ", trimmed below to "a", while
        // "`  `" keeps both spaces.
        QString content = m_text.mid(start, end - start);
        // One space on each side is padding, unless the span is nothing but spaces.
        if (content.size() >= 2 && content.front() == u' ' && content.back() == u' '
            && content.count(u' ') != content.size())
            content = content.mid(1, content.size() - 2);
        Node code;
        code.kind = Node::Kind::code;
        code.text = content;
        appendNode(std::move(code));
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
        // The anchored match must start exactly at the "&" rather than anywhere after it.
        const QRegularExpressionMatch match = reference.match(m_text, i, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return false;
        char32_t code = 0;
        // Group 3 is a name; a name missing from the table fails, so the "&" stays as written.
        if (match.hasCaptured(3)) {
            const auto found = named.constFind(match.captured(3));
            if (found == named.constEnd())
                return false;
            code = *found;
        } else {
            const bool decimal = match.hasCaptured(1);
            // At most 7 decimal or 6 hex digits keep the parsed value well inside 32 bits before
            // the range check below.
            code = char32_t(match.captured(decimal ? 1 : 2).toUInt(nullptr, decimal ? 10 : 16));
            // No character, a surrogate or past Unicode: the replacement character.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                code = 0xFFFD;
        }
        // The character joins the pending text rather than becoming a node, so it never acts as a
        // delimiter.
        m_pending += QString::fromUcs4(&code, 1);
        m_resume = i + match.capturedLength(0);
        return true;
    }

    bool scanAutolink(qsizetype i)
    {
        static const QRegularExpression uri(
            QStringLiteral("<([A-Za-z][A-Za-z0-9+.\\-]{1,31}:[^\\x00-\\x20<>]*)>"));
        static const QRegularExpression email(QStringLiteral(
            "<([A-Za-z0-9.!#$%&'*+/=?^_`{|}~\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?"
            "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?)*)>"));
        const auto anchored = QRegularExpression::AnchorAtOffsetMatchOption;
        // The URI form is tried first: a scheme of 2 to 32 characters, a colon, then anything but
        // spaces, control characters and angle brackets up to ">".
        QRegularExpressionMatch match = uri.match(m_text, i, QRegularExpression::NormalMatch, anchored);
        QString destination;
        if (match.hasMatch()) {
            destination = match.captured(1);
        } else {
            match = email.match(m_text, i, QRegularExpression::NormalMatch, anchored);
            if (!match.hasMatch())
                return false;
            // An e-mail address gets "mailto:" before it as the destination, while the shown text
            // stays the bare address without its angle brackets.
            destination = QStringLiteral("mailto:") + match.captured(1);
        }
        Node link;
        link.kind = Node::Kind::link;
        link.link = destination;
        link.children.push_back(textNode(match.captured(1)));
        appendNode(std::move(link));
        m_resume = i + match.capturedLength(0);
        return true;
    }

    // [text](destination "title"): the text is parsed on its own, without further links.
    bool scanLink(qsizetype i)
    {
        const qsizetype n = m_text.size();
        // Only a "[" with a recorded "]" followed at once by "(" can begin a link.
        const auto match = m_bracketClose.find(i);
        const qsizetype close = match == m_bracketClose.end() ? -1 : match->second;
        if (close < 0 || close + 1 >= n || m_text.at(close + 1) != u'(')
            return false;

        // A destination or title longer than any real address is not a link: without this bound,
        // a message of many unfinished links would rescan its rest once per link.
        const qsizetype limit = qMin(n, close + 2 + maxLinkTail);
        // Spaces, tabs and one line break may follow the "(".
        qsizetype k = skipSpace(close + 2);
        QString destination;
        // Angle-bracket form: anything but a line break or "<" up to ">", with escapes taken
        // literally; reaching the limit means no link.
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
            // Bare form: ends at whitespace, a control character or a ")" that closes no "("
            // inside it, so "(a(b)c)" gives "a(b)c"; the parentheses must balance. "[a]()" gives
            // an empty destination, which toHtml writes as unlinked text.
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
        // A title needs whitespace before it; its text is checked for an end but not kept.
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
        // Only ")" ends the link; anything else leaves the "[" for scan to take as text.
        if (k >= n || m_text.at(k) != u')')
            return false;

        Node link;
        link.kind = Node::Kind::link;
        link.link = destination;
        // The link text gets a fresh Parser with links off, so a link holds no link; its indexes
        // cover only that text.
        link.children = Parser(m_text.mid(i + 1, close - i - 1), false).parse();
        appendNode(std::move(link));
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
        // The text's edges count as whitespace, so a run at the very start or end can still flank.
        const QChar before = i > 0 ? m_text.at(i - 1) : QChar(u' ');
        const QChar after = i + count < m_text.size() ? m_text.at(i + count) : QChar(u' ');
        const bool beforeSpace = before.isSpace();
        const bool afterSpace = after.isSpace();
        const bool beforePunct = isPunctuation(before);
        const bool afterPunct = isPunctuation(after);
        // In "a *b" the run is only left-flanking (it can open), in "a* b" only right-flanking,
        // and in "a*b" both.
        const bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
        const bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);

        Item item;
        item.type = Item::Type::delimiter;
        item.ch = c;
        item.count = item.originalCount = int(count);
        if (c == u'_') {
            // Inside a word "_" neither opens nor closes: in "snake_case" the "_" flanks on both
            // sides with letters, so canOpen and canClose are both false.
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
        // Pending text is flushed first so it stays before the delimiter in the list.
        flushText();
        append(std::move(item));
        return i + count;
    }

    void flushText()
    {
        // Empty text makes no item, so adjacent nodes get no empty text between them.
        if (m_pending.isEmpty())
            return;
        Item item;
        item.node = textNode(m_pending);
        m_pending.clear();
        append(std::move(item));
    }

    void appendNode(Node node)
    {
        flushText();
        Item item;
        item.node = std::move(node);
        append(std::move(item));
    }

    void append(Item item)
    {
        // Orders are twice the index, leaving the odd values between neighbours free for a wrapper
        // that match inserts.
        item.order = int(m_items.size()) * 2;
        item.prev = m_tail;
        m_items.push_back(std::move(item));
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
        // Only the list skips the item; it stays in m_items, so indices held elsewhere stay valid.
        item.prev = item.next = -1;
    }

    static Node takeNode(Item& item)
    {
        // A delimiter still listed when read out becomes plain text of its unused characters.
        if (item.type == Item::Type::delimiter)
            return textNode(QString(item.count, item.ch));
        return std::move(item.node);
    }

    static int bucket(const Item& closer)
    {
        // 18 buckets: character, whether the closer can also open, and length mod 3; closers alike
        // in these fail the same openers. A "_" closer of length 4 that can open gets 1 × 6 + 3 +
        // 1 = 10.
        const int kind = closer.ch == u'*' ? 0 : closer.ch == u'_' ? 1 : 2;
        return kind * 6 + (closer.canOpen ? 3 : 0) + closer.originalCount % 3;
    }

    // Pairs delimiter runs into emphasis, strong emphasis and strikethrough, innermost first, by
    // the usual left-to-right closer search (with the rule of three for "*" and "_").
    void processEmphasis()
    {
        // Per bucket, the order at or below which no opener can serve; -1 searches back to the
        // head. Orders rather than indices are kept because items between are unlinked and
        // wrappers inserted.
        std::array<int, 18> openersBottom;
        openersBottom.fill(-1);
        int closer = m_head;
        while (closer >= 0) {
            Item& c = m_items[size_t(closer)];
            if (c.type != Item::Type::delimiter || !c.canClose) {
                closer = c.next;
                continue;
            }
            const int bottomOrder = openersBottom[size_t(bucket(c))];
            int opener = c.prev;
            bool found = false;
            while (opener >= 0 && m_items[size_t(opener)].order > bottomOrder) {
                const Item& o = m_items[size_t(opener)];
                if (o.type == Item::Type::delimiter && o.canOpen && o.ch == c.ch) {
                    // When either run could both open and close, lengths summing to a multiple of
                    // 3 do not pair unless both are multiples of 3: lengths 1 and 2 are refused, 3
                    // and 3 pair; "~" is exempt.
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
            // No opener: later closers of this bucket search no further back than this one. A
            // closer that cannot open is inert from here on and stays as plain text.
            if (!found) {
                const int prevOrder = c.prev >= 0 ? m_items[size_t(c.prev)].order : -1;
                openersBottom[size_t(bucket(c))] = prevOrder;
                if (!c.canOpen)
                    c.canClose = false;
                closer = c.next;
                continue;
            }
            closer = match(opener, closer);
        }
    }

    // Wraps what lies between the two runs into a span; returns where the search goes on.
    int match(int opener, int closer)
    {
        Item& o = m_items[size_t(opener)];
        Item& c = m_items[size_t(closer)];
        // Strikethrough takes two characters; otherwise two from each side when both still have
        // two, making strong, else one for emphasis. "***a***" first wraps "a" as strong, then
        // wraps that as emphasis with the last "*" of each run.
        const int used = c.ch == u'~' ? 2 : (o.count >= 2 && c.count >= 2 ? 2 : 1);
        Node span;
        span.kind = c.ch == u'~' ? Node::Kind::strikethrough
            : used == 2          ? Node::Kind::strong
                                 : Node::Kind::emphasis;
        // The wrapper takes its first child's order, or the odd o.order + 1 when it is empty, so
        // orders still grow along the list and the search bounds hold.
        int order = o.order + 1;
        for (int k = o.next; k != closer;) {
            const int next = m_items[size_t(k)].next;
            if (span.children.empty())
                order = m_items[size_t(k)].order;
            span.children.push_back(takeNode(m_items[size_t(k)]));
            unlink(k);
            k = next;
        }
        Item wrapper;
        wrapper.node = std::move(span);
        wrapper.order = order;
        m_items.push_back(std::move(wrapper));
        const int w = int(m_items.size()) - 1;
        // m_items may have moved: index afresh.
        m_items[size_t(w)].prev = opener;
        m_items[size_t(w)].next = closer;
        m_items[size_t(opener)].next = w;
        m_items[size_t(closer)].prev = w;

        // Runs keep what the match left over: "**a*" uses one "*" of each, giving a plain "*" then
        // "a" in emphasis.
        m_items[size_t(opener)].count -= used;
        m_items[size_t(closer)].count -= used;
        if (m_items[size_t(opener)].count == 0)
            unlink(opener);
        // A used-up closer is unlinked and the search goes on after it; one with characters left
        // is tried again as a closer.
        if (m_items[size_t(closer)].count == 0) {
            const int next = m_items[size_t(closer)].next;
            unlink(closer);
            return next;
        }
        return closer;
    }

    std::vector<Node> assemble()
    {
        std::vector<Node> nodes;
        // Only linked items are read: wrapped children and used-up delimiters were unlinked.
        for (int k = m_head; k >= 0; k = m_items[size_t(k)].next)
            nodes.push_back(takeNode(m_items[size_t(k)]));
        return nodes;
    }

    const QString m_text;
    const bool m_allowLinks;
    QString m_pending;
    std::vector<Item> m_items;
    int m_head = -1;
    int m_tail = -1;
    // Where scan goes on after a scanner that matched.
    qsizetype m_resume = 0;
    // Run length to the start positions of the maximal backtick runs of that length, in increasing
    // order.
    std::unordered_map<qsizetype, std::vector<qsizetype>> m_backtickRuns;
    // Position of each "[" to its matching "]", or -1 when it has none.
    std::unordered_map<qsizetype, qsizetype> m_bracketClose;
};

// Walks the tree depth-first, adding each span's style bit to `style`; a link node sets the link
// for its children.
void flatten(const std::vector<Node>& nodes, unsigned style, const QString& link, QList<InlineRun>& runs)
{
    for (const Node& node : nodes) {
        switch (node.kind) {
        case Node::Kind::text:
        case Node::Kind::code: {
            const unsigned s = style | (node.kind == Node::Kind::code ? InlineRun::code : 0u);
            if (node.text.isEmpty())
                break;
            // Adjacent pieces with the same style and link share one run: "a * b" scans as text, a
            // literal "*" and text, and comes out as the single run "a * b".
            if (!runs.isEmpty() && runs.last().style == s && runs.last().link == link)
                runs.last().text += node.text;
            else
                runs.append(InlineRun{node.text, s, link});
            break;
        }
        case Node::Kind::emphasis:
            flatten(node.children, style | InlineRun::emphasis, link, runs);
            break;
        case Node::Kind::strong:
            flatten(node.children, style | InlineRun::strong, link, runs);
            break;
        case Node::Kind::strikethrough:
            flatten(node.children, style | InlineRun::strikethrough, link, runs);
            break;
        case Node::Kind::link:
            flatten(node.children, style, node.link, runs);
            break;
        }
    }
}

} // namespace

QList<InlineRun> InlineMarkdown::parse(const QString& text)
{
    QList<InlineRun> runs;
    flatten(Parser(text, true).parse(), InlineRun::plain, QString(), runs);
    return runs;
}

QString InlineMarkdown::toHtml(const QList<InlineRun>& runs)
{
    // pre-wrap keeps runs of spaces as written.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    for (const InlineRun& run : runs) {
        QString piece = run.text.toHtmlEscaped();
        piece.replace(u'\n', QStringLiteral("<br/>"));
        // Escaped first so the tags added here stay tags. Code is wrapped innermost and bold
        // outermost, so a strong italic run gives "<b><i>x</i></b>".
        if (run.style & InlineRun::code)
            piece = QStringLiteral("<code>") + piece + QStringLiteral("</code>");
        if (run.style & InlineRun::strikethrough)
            piece = QStringLiteral("<s>") + piece + QStringLiteral("</s>");
        if (run.style & InlineRun::emphasis)
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        if (run.style & InlineRun::strong)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        // A run becomes an anchor only when isOpenableLink accepts its destination; otherwise its
        // text stays unlinked. The encoded URL is escaped again for the attribute.
        if (!run.link.isEmpty()) {
            const QUrl url = linkUrl(run.link);
            if (isOpenableLink(url))
                piece = QStringLiteral("<a href=\"") + QString::fromLatin1(url.toEncoded()).toHtmlEscaped()
                    + QStringLiteral("\">") + piece + QStringLiteral("</a>");
        }
        html += piece;
    }
    html += QStringLiteral("</span>");
    return html;
}

// Joins the runs' text, dropping their styles and destinations.
QString InlineMarkdown::plainText(const QList<InlineRun>& runs)
{
    QString text;
    for (const InlineRun& run : runs)
        text += run.text;
    return text;
}

bool InlineMarkdown::isOpenableLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    // A mailto address needs a non-empty path, the address itself; any other scheme must pass
    // ExternalLink::isWebAddress.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return !url.path().isEmpty();
    return ExternalLink::isWebAddress(url) && !url.host().isEmpty();
}

QUrl InlineMarkdown::linkUrl(const QString& destination)
{
    // Surrounding whitespace is trimmed, and TolerantMode lets QUrl correct common mistakes in the
    // address rather than reject it.
    return QUrl(destination.trimmed(), QUrl::TolerantMode);
}
