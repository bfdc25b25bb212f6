#include "DocumentWriter.h"

#include "LeftOutText.h"
#include "LinkColor.h"
#include "MessageLink.h"

#include <QFontDatabase>
#include <QPalette>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar rightToLeftIsolate(0x2067);
constexpr QChar popDirectionalIsolate(0x2069);

} // namespace

QTextDocument* DocumentWriter::newDocument(const QFont& font, QTextOption::WrapMode wrap)
{
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    return document;
}

namespace {

// The style of a run over `base`, without its link.
QTextCharFormat styleFormat(unsigned style, const QTextCharFormat& base)
{
    QTextCharFormat format = base;
    if (style & InlineRun::strong)
        format.setFontWeight(QFont::Bold);
    if (style & InlineRun::emphasis)
        format.setFontItalic(true);
    if (style & InlineRun::strikethrough)
        format.setFontStrikeOut(true);
    if (style & InlineRun::code) {
        static const QStringList fixedPitch{QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
        format.setFontFamilies(fixedPitch);
        format.setFontFixedPitch(true);
    }
    return format;
}

// The look of a link's text. The anchor only tells a link from the ones next to it, for the text
// view's pointer and keyboard to take each link as one: links alternate between two marks, and
// where a link goes is in the document's map (DocumentTextMap::links).
void addLink(QTextCharFormat& format, const QString& mark, const QColor& colour)
{
    format.setAnchor(true);
    format.setAnchorHref(mark);
    format.setForeground(colour);
    format.setFontUnderline(true);
}

} // namespace

QTextCharFormat DocumentWriter::format(const InlineRun& run, const QTextCharFormat& base)
{
    QTextCharFormat format = styleFormat(run.style, base);
    if (!run.link.isEmpty() && !MessageLink::openableHref(run.link).isEmpty())
        addLink(format, linkMark(0), LinkColor::forPalette(QPalette()));
    return format;
}

QString DocumentWriter::linkMark(size_t link)
{
    return link % 2 ? QStringLiteral("#1") : QStringLiteral("#0");
}

bool DocumentWriter::looksSameUnshaped(QStringView text)
{
    // Not a bracket: in right-to-left text shaping shows its mirror image.
    const QChar c = text.isEmpty() ? QChar() : text.front();
    if (text.size() == 1 && ((c > u' ' && c < QChar(0x7F) && !c.hasMirrored()) || c == QChar(0x2022)))
        return true;
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

QTextCharFormat DocumentWriter::unshapedFormat(QTextCharFormat format)
{
    format.setFontStyleStrategy(QFont::StyleStrategy(format.font().styleStrategy() | QFont::PreferNoShaping));
    return format;
}

QString DocumentWriter::documentText(const QString& text, bool singleLine)
{
    // Most text has none of these characters, and is then taken as it is, without a copy.
    const auto replaced = [singleLine](QChar c) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0:
        case 0xFDD1:
        case QChar::ObjectReplacementCharacter:
            return true;
        case u'\t':
            return singleLine;
        default:
            return false;
        }
    };
    if (std::none_of(text.cbegin(), text.cend(), replaced))
        return text;
    QString shown = text;
    for (QChar& c : shown) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = singleLine ? QChar(u' ') : QChar(QChar::LineSeparator);
            break;
        case u'\t':
            if (singleLine)
                c = u' ';
            break;
        case 0xFDD0: // a document's own frame marks
        case 0xFDD1:
        case QChar::ObjectReplacementCharacter:
            c = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    }
    return shown;
}

namespace {

// Where a long text's document differs from the text, before the character at `offset` of the
// text: a soft break, the end of one piece of a long paragraph (replacing the line break that is
// there, for `atLineBreak`), or the start or end of a long cluster's tail, which is left out; or
// at that character: a stand-in for it (documentText).
struct Cut
{
    enum class Kind { softBreak, piece, pieceAtLineBreak, tail, tailEnd, standIn };
    qsizetype offset = 0;
    Kind kind = Kind::softBreak;
};

// A paragraph longer than this is laid out in pieces of a few thousand characters, each a block
// of its own: the layout of a block is redone, and parts of it allocated and cleared, whenever a
// cursor or a hit test touches it, so one block of a megabyte would make every scroll step, click
// and resize cost the whole paragraph. A piece ends where its line would break anyway if it can
// (at a line break), otherwise at the end of a sentence, a word or, in a word that long, at one of
// its soft breaks.
constexpr qsizetype pieceAfter = 4000;
constexpr qsizetype pieceAtLineBreak = 500;
constexpr qsizetype pieceLinesMax = 16;
constexpr qsizetype pieceAtSentence = 2000;
constexpr qsizetype pieceAnywhere = 3000;

bool isLineSeparator(QChar c)
{
    return c.unicode() == QChar::LineSeparator;
}

bool endsSentence(const QString& text, qsizetype at)
{
    // `at` follows the blanks after the sentence's last character.
    qsizetype k = at;
    while (k > 0 && text.at(k - 1) == u' ')
        --k;
    if (k == at || k == 0)
        return false;
    const QChar c = text.at(k - 1);
    return c == u'.' || c == u'!' || c == u'?' || c == QChar(0x3002);
}

// Where `text` goes into a document otherwise than as it is. With `wrapping`, all of it; without
// (a line that never wraps), only what is left out.
std::vector<Cut> cuts(const QString& text, bool wrapping)
{
    std::vector<Cut> result;
    const bool mayHaveTails = LeftOutText::mayHave(text);
    const bool breaksWords = wrapping && text.size() > DocumentWriter::longWord;
    if (!mayHaveTails && !breaksWords)
        return result;
    const bool inPieces = wrapping && text.size() > pieceAfter;
    std::optional<QTextBoundaryFinder> graphemes;
    LeftOutText::Ranges tails;
    qsizetype pieceStart = 0;
    qsizetype pieceLines = 0;
    const auto cutAt = [&](qsizetype at) {
        if (inPieces && at - pieceStart >= pieceAnywhere) {
            result.push_back({at, Cut::Kind::piece});
            pieceStart = at;
        } else {
            result.push_back({at, Cut::Kind::softBreak});
        }
    };
    // The runs of characters that draw nothing are found first: their tails are skipped whole
    // below, not cut between each two of their characters only to be left out.
    if (mayHaveTails)
        LeftOutText::addInvisibleTails(text, tails);
    const LeftOutText::Ranges invisible = tails;
    auto skip = invisible.cbegin();
    // The clusters from `from` to `to`: the tail of each long one to be left out, and with
    // `breaks` a soft break between each two.
    const auto cutClusters = [&](qsizetype from, qsizetype to, bool breaks) {
        if (!graphemes)
            graphemes.emplace(QTextBoundaryFinder::Grapheme, text);
        graphemes->setPosition(from);
        for (qsizetype cluster = from; cluster < to;) {
            while (skip != invisible.cend() && skip->second <= cluster)
                ++skip;
            if (skip != invisible.cend() && skip->first <= cluster) {
                cluster = qMin(skip->second, to);
                graphemes->setPosition(cluster);
                continue;
            }
            qsizetype next = graphemes->toNextBoundary();
            if (next < 0 || next > to)
                next = to;
            if (const qsizetype tail = LeftOutText::clusterTail(text, cluster, next); tail < next)
                tails.emplace_back(tail, next);
            if (next == to)
                break;
            if (breaks)
                cutAt(next);
            cluster = next;
        }
    };
    if (!breaksWords) {
        cutClusters(0, text.size(), false);
    } else {
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
        qsizetype from = 0;
        for (qsizetype to = lines.toNextBoundary(); to > 0; to = lines.toNextBoundary()) {
            // A word this long gets a soft break between each two of its clusters (the blanks after
            // it, where its line may break, are not part of it). No cluster is longer than the
            // stretch between two places a line may break.
            qsizetype wordEnd = to;
            while (wordEnd > from && text.at(wordEnd - 1).isSpace())
                --wordEnd;
            const bool longWord = wordEnd - from > DocumentWriter::longWord;
            if (longWord)
                cutClusters(from, wordEnd, true);
            else if (mayHaveTails && to - from > LeftOutText::clusterMarks)
                cutClusters(from, to, false);
            from = to;
            if (!inPieces || to >= text.size())
                continue;
            const qsizetype length = to - pieceStart;
            const bool lineBreak = isLineSeparator(text.at(to - 1));
            pieceLines += lineBreak ? 1 : 0;
            if (lineBreak && (length >= pieceAtLineBreak || pieceLines >= pieceLinesMax)) {
                result.push_back({to - 1, Cut::Kind::pieceAtLineBreak});
                pieceStart = to;
                pieceLines = 0;
            } else if (length >= pieceAnywhere || (length >= pieceAtSentence && endsSentence(text, to))) {
                result.push_back({to, Cut::Kind::piece});
                pieceStart = to;
                pieceLines = 0;
            }
        }
    }
    if (tails.empty())
        return result;

    // What is left out, each stretch once, in order; the other cuts inside it go with it.
    const LeftOutText::Ranges merged = LeftOutText::merged(std::move(tails));
    std::vector<Cut> withTails;
    withTails.reserve(result.size() + 2 * merged.size());
    auto tail = merged.cbegin();
    for (const Cut& cut : result) {
        for (; tail != merged.cend() && tail->second <= cut.offset; ++tail) {
            withTails.push_back({tail->first, Cut::Kind::tail});
            withTails.push_back({tail->second, Cut::Kind::tailEnd});
        }
        if (tail != merged.cend() && tail->first < cut.offset)
            continue; // inside what is left out
        withTails.push_back(cut);
    }
    for (; tail != merged.cend(); ++tail) {
        withTails.push_back({tail->first, Cut::Kind::tail});
        withTails.push_back({tail->second, Cut::Kind::tailEnd});
    }
    return withTails;
}

// The characters of `text` that `shown` (its documentText) shows by a stand-in: every one it
// changed but a line break, and the document's own line and paragraph separators, which a
// document reads as a line break. Each comes after any other cut at its place.
std::vector<Cut> withStandIns(std::vector<Cut> cuts, const QString& text, const QString& shown)
{
    std::vector<Cut> standIns;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c != shown.at(i) && c != u'\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            standIns.push_back({i, Cut::Kind::standIn});
    }
    if (standIns.empty())
        return cuts;
    std::vector<Cut> merged;
    merged.reserve(cuts.size() + standIns.size());
    std::merge(cuts.cbegin(), cuts.cend(), standIns.cbegin(), standIns.cend(), std::back_inserter(merged),
               [](const Cut& a, const Cut& b) { return a.offset < b.offset; });
    return merged;
}

} // namespace

void DocumentWriter::insert(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                            bool singleLine, DocumentTextMap* edits, const QString& lead)
{
    // The runs' text as the document takes it, character for character, so each run keeps its
    // place in it. Places a word may break are found over the runs together: a word may run
    // through several.
    const QString shown = documentText(parsed.text, singleLine);
    const std::vector<Cut> added
        = edits ? withStandIns(cuts(shown, !singleLine), parsed.text, shown) : std::vector<Cut>();
    size_t nextCut = 0;
    std::optional<QTextBlockFormat> continuation;

    // All the runs in one edit: an insert outside one lays out its whole block again, which for a
    // long paragraph of many runs costs their product. Inside a caller's edit this one joins it.
    cursor.beginEditBlock();
    const auto endEdit = qScopeGuard([&cursor] { cursor.endEditBlock(); });

    // The runs of one link share its destination (one string): it is read and encoded once, not
    // once per run, which for a long address under many styled words would cost their product.
    // Each look is made once (a link's by its mark, whatever its address), and the same format
    // handed on for every run in it: the document then finds it among its formats without
    // building it. Links that follow each other to one address (a list of the same address) are
    // the same link.
    int linkIndex = -1;
    QString link;
    QString href;
    std::optional<QColor> linkColour;
    // Indexed by style, and by whether the run is laid out without shaping (looksSameUnshaped).
    // A link's look also by its mark (linkMark): the mark of the link it is in, which the map
    // gives as the text goes in.
    std::array<std::array<std::optional<QTextCharFormat>, 2>, 16> textFormats;
    std::array<std::array<std::array<std::optional<QTextCharFormat>, 2>, 2>, 16> linkFormats;
    // Inside the tail of a long cluster, which is left out of the document (see leftOut); a
    // tail may run through several runs.
    bool inTail = false;
    if (parsed.runs.empty() && !lead.isEmpty())
        cursor.insertText(lead, base);
    for (size_t r = 0; r < parsed.runs.size(); ++r) {
        const InlineText::Run& run = parsed.runs[r];
        const qsizetype runStart = parsed.start(r);
        const qsizetype runEnd = run.end;
        if (run.link >= 0 && run.link != linkIndex) {
            const QString& destination = parsed.links.at(run.link);
            if (destination != link) {
                href = MessageLink::openableHref(destination);
                link = destination;
            }
            linkIndex = run.link;
        }
        const bool unshaped = looksSameUnshaped(QStringView(shown).sliced(runStart, runEnd - runStart));
        // A link only where it opens something, and only where the map keeps its address.
        const bool isLink = run.link >= 0 && !href.isEmpty() && edits;
        const auto lookOf = [&](size_t mark) -> const QTextCharFormat& {
            std::optional<QTextCharFormat>& look
                = isLink ? linkFormats[run.style & 15u][unshaped][mark] : textFormats[run.style & 15u][unshaped];
            if (!look) {
                look = styleFormat(run.style, base);
                if (isLink) {
                    if (!linkColour)
                        linkColour = LinkColor::forPalette(QPalette());
                    addLink(*look, linkMark(mark), *linkColour);
                }
                if (unshaped)
                    look = unshapedFormat(*look);
            }
            return *look;
        };
        // The run's text from the cursor on, a link's recorded in the map.
        const auto put = [&](const QString& text) {
            if (!isLink) {
                if (edits)
                    edits->linkGoesOn = false;
                cursor.insertText(text, lookOf(0));
                return;
            }
            const int at = cursor.position();
            cursor.insertText(text, lookOf(edits->addLink(at, at + int(text.size()), href) % 2));
        };
        // The lead goes in with the first run, in one insert, unless that run is a link (whose
        // anchor it must not join) or struck out (whose line it would draw through the gap).
        QString pending;
        if (r == 0 && !lead.isEmpty()) {
            if (run.link < 0 && !(run.style & InlineRun::strikethrough))
                pending = lead;
            else
                cursor.insertText(lead, base);
        }
        // The document copies what it is given: the run is handed over as a view of the text,
        // without a string of its own.
        if (!inTail && pending.isEmpty() && (nextCut >= added.size() || added[nextCut].offset >= runEnd)) {
            put(QString::fromRawData(shown.constData() + runStart, runEnd - runStart));
            continue;
        }
        qsizetype done = runStart;
        // The text from `done` to `to`: into the document, or left out, as the text has it, with the
        // tail it is part of.
        const auto take = [&](qsizetype to) {
            if (inTail)
                edits->omitted.last().second += QStringView(parsed.text).sliced(done, to - done);
            else
                pending += QStringView(shown).sliced(done, to - done);
            done = to;
        };
        const auto flush = [&] {
            if (!pending.isEmpty())
                put(pending);
            pending.clear();
        };
        for (; nextCut < added.size() && added[nextCut].offset < runEnd; ++nextCut) {
            const Cut& cut = added[nextCut];
            take(cut.offset);
            switch (cut.kind) {
            case Cut::Kind::softBreak:
                edits->added.append(cursor.position() + int(pending.size()));
                pending += QChar(softBreak);
                continue;
            case Cut::Kind::tail:
                flush();
                edits->omitted.append({cursor.position(), QString()});
                inTail = true;
                continue;
            case Cut::Kind::tailEnd:
                inTail = false;
                continue;
            case Cut::Kind::standIn:
                if (!inTail)
                    edits->replaced.append({cursor.position() + int(pending.size()), QString(parsed.text.at(cut.offset))});
                continue;
            case Cut::Kind::piece:
            case Cut::Kind::pieceAtLineBreak:
                break;
            }
            flush();
            if (!continuation) {
                // The pieces after the first read as its continued lines: no space above, no
                // first-line indent (a list item's marker), and the first piece's direction.
                continuation = cursor.blockFormat();
                continuation->setTopMargin(0);
                continuation->setTextIndent(0);
                continuation->setLayoutDirection(cursor.block().textDirection());
            }
            cursor.insertBlock(*continuation, cursor.blockCharFormat());
            // A link cut here goes on after the cut: one link still.
            if (isLink && cut.offset > runStart)
                edits->linkGoesOn = true;
            if (cut.kind == Cut::Kind::piece)
                edits->added.append(cursor.position() - 1);
            else
                done = cut.offset + 1; // the line break the block's end stands for
        }
        take(runEnd);
        flush();
    }
}

std::optional<Qt::LayoutDirection> DocumentWriter::ownDirection(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool DocumentWriter::insertInOwnDirection(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                                          Qt::LayoutDirection layout, DocumentTextMap* edits, bool singleLine,
                                          const QString& lead)
{
    return insertInDirection(cursor, parsed, base, layout, ownDirection(parsed.text), edits, singleLine, lead);
}

bool DocumentWriter::insertInDirection(QTextCursor& cursor, const InlineText& parsed, const QTextCharFormat& base,
                                       Qt::LayoutDirection layout, std::optional<Qt::LayoutDirection> own,
                                       DocumentTextMap* edits, bool singleLine, const QString& lead)
{
    const bool isolate = own && *own != layout;
    if (isolate) {
        if (edits)
            edits->added.append(cursor.position() + int(lead.size()));
        cursor.insertText(lead + isolateFor(*own), base);
    }
    insert(cursor, parsed, base, singleLine, edits, isolate ? QString() : lead);
    if (isolate) {
        if (edits)
            edits->added.append(cursor.position());
        cursor.insertText(popIsolate(), base);
    }
    return isolate;
}

QString DocumentWriter::isolateFor(Qt::LayoutDirection direction)
{
    return QString(direction == Qt::RightToLeft ? rightToLeftIsolate : leftToRightIsolate);
}

QString DocumentWriter::popIsolate()
{
    return QString(popDirectionalIsolate);
}

QTextOption::Tab DocumentWriter::leadingTab(qreal position)
{
    // It is a delimiter tab whose delimiter no block holds (a block's text never holds the paragraph
    // separator, and a cell's text has it made a space), which Qt places exactly as a tab that starts
    // its text at the stop. A left or right tab would have Qt measure all the rest of the line at
    // every tab, only to leave the measure unused: a row of many cells would cost the square of them.
    return QTextOption::Tab(position, QTextOption::DelimiterTab, QChar(QChar::ParagraphSeparator));
}

QTextBlockFormat DocumentWriter::leadingBlock(Qt::LayoutDirection layout, qreal margin, QTextBlockFormat format)
{
    format.setLayoutDirection(layout);
    if (margin > 0) {
        if (layout == Qt::RightToLeft)
            format.setRightMargin(margin);
        else
            format.setLeftMargin(margin);
    }
    return format;
}
