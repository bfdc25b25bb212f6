/*
 * Gives a MessageTextView a read-only text interface for screen readers. It works in offsets of
 * the view's built reading text and converts to and from document positions through that reading's
 * offsetAt and positionAt. The view's links become child interfaces, created on first request,
 * registered with QAccessible, cached by index in m_links and deleted with this interface.
 * Character, word and sentence pieces come from boundedPiece, which searches only a growing
 * stretch of the current line; paragraphs are cut at line breaks, and screen lines come from the
 * document layout. Calling install registers the factory that makes this class the interface of
 * each MessageTextView.
 */
#include "MessageTextAccessible.h"

#include "MessageLinkAccessible.h"
#include "MessageTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

// Qt passes each installed factory the object's class name; this one answers only for
// MessageTextView and returns null for every other class so other factories can answer.
QAccessibleInterface* messageTextFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("MessageTextView"))
        return nullptr;
    auto* view = qobject_cast<MessageTextView*>(object);
    return view ? new MessageTextAccessible(view) : nullptr;
}

// The piece of `kind` around `offset` in `text`, found in a stretch around it that grows until
// the piece ends well inside it: finding pieces costs the stretch, not the whole text, so reading a
// long message piece by piece costs in step with its length.
std::pair<int, int> boundedPiece(const QString& text, int offset, QTextBoundaryFinder::BoundaryType kind)
{
    // Pieces never run through a line break: the stretch stays inside the line.
    if (text.at(offset) == u'\n')
        return {offset, offset + 1};
    // The line holding offset: lastIndexOf gives -1 when no break comes before, so lineStart
    // becomes 0, and with no later break the line runs to the text's end.
    const int lineStart = int(text.lastIndexOf(u'\n', offset) + 1);
    const int lineBreak = int(text.indexOf(u'\n', offset));
    const int lineEnd = lineBreak < 0 ? int(text.size()) : lineBreak;
    // The stretch starts 256 characters either side of offset and doubles each round; it is
    // clipped to the line, so once it covers the whole line both edge checks pass and the loop
    // ends.
    for (int reach = 256;; reach *= 2) {
        const int from = qMax(lineStart, offset - reach);
        const int to = qMin(lineEnd, offset + reach);
        QTextBoundaryFinder finder(kind, QStringView(text).sliced(from, to - from).toString());
        finder.setPosition(offset - from);
        // Off a boundary, the piece starts at the previous one; toPreviousBoundary gives -1 when
        // there is none, which qMax clamps to the stretch's start.
        const int start = finder.isAtBoundary() ? offset - from : qMax(0, int(finder.toPreviousBoundary()));
        finder.setPosition(start);
        const int next = int(finder.toNextBoundary());
        // No next boundary (-1) means the piece runs to the stretch's end.
        const int end = next < 0 ? to - from : next;
        // A boundary found near a cut edge of the stretch may lack the context that decides it.
        constexpr int context = 64;
        // Accepted only when each end lies 64 characters inside the stretch or the stretch reaches
        // the line there. For offset 1000 in a 5000-character line, reach 256 gives 744 to 1256; a
        // word at 990 to 995 has start 246 and end 251, far from both edges, so 990 to 995 is
        // returned.
        if ((start >= context || from == lineStart) && (from + end + context <= to || to == lineEnd))
            return {from + start, from + end};
    }
}

} // namespace

MessageTextAccessible::MessageTextAccessible(MessageTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

// Each link interface was registered in child and is owned by QAccessible, so it is deleted
// through its id.
MessageTextAccessible::~MessageTextAccessible()
{
    for (const auto& [index, id] : m_links)
        QAccessible::deleteAccessibleInterface(id);
}

void MessageTextAccessible::install()
{
    // A function-local static is initialised once, so repeated calls never install the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(messageTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MessageTextView* MessageTextAccessible::view() const
{
    return static_cast<MessageTextView*>(widget());
}

void* MessageTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is implemented by this class itself; every other interface type comes
    // from the widget base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MessageTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = view()->flow() == MessageTextView::Flow::wrapping;
    state.selectableText = true;
    // Building the rest of its text for something that waits for it.
    state.busy = view()->showsBusy();
    // The keyboard on a link: the link has the focus.
    if (state.focused && view()->focusedLink() >= 0)
        state.focused = false;
    return state;
}

QString MessageTextAccessible::text(QAccessible::Text t) const
{
    // The value is the reading text, whose offsets every text-interface method here uses, not the
    // document's own characters.
    if (t == QAccessible::Value)
        return view()->builtReading().text;
    return QAccessibleWidget::text(t);
}

int MessageTextAccessible::childCount() const
{
    return int(view()->builtLinks().size());
}

QAccessibleInterface* MessageTextAccessible::child(int index) const
{
    // Children are exactly the view's built links, in the same order and count.
    if (index < 0 || index >= childCount())
        return nullptr;
    // Each index gets one interface for this object's life, so a screen reader sees the same child
    // on repeated queries; the cache is keyed by index alone, so after a rebuild an index stands
    // for whatever link now has it.
    auto found = m_links.find(index);
    if (found == m_links.end()) {
        const QAccessible::Id id
            = QAccessible::registerAccessibleInterface(new MessageLinkAccessible(view(), index));
        found = m_links.emplace(index, id).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

int MessageTextAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // A linear search over the cached children; a child never created here, or a foreign one,
    // gives -1.
    for (const auto& [index, id] : m_links) {
        if (QAccessible::accessibleInterface(id) == child)
            return index;
    }
    return -1;
}

QAccessibleInterface* MessageTextAccessible::focusChild() const
{
    // A link counts as the focused child only while the view itself has keyboard focus.
    const int link = view()->hasFocus() ? view()->focusedLink() : -1;
    return link >= 0 ? child(link) : nullptr;
}

QAccessibleInterface* MessageTextAccessible::childAt(int x, int y) const
{
    // The point is mapped to the nearest document position, and a link is kept only if that
    // position lies in its range and that character's box holds the point, since the nearest
    // position is found even for points beside the text.
    const int position = view()->cursorForPosition(view()->viewport()->mapFromGlobal(QPoint(x, y))).position();
    const MessageTextView::Links& links = view()->builtLinks();
    for (size_t k = 0; k < links.size(); ++k) {
        if (links[k].from <= position && position < links[k].to && documentRect(position, position + 1).contains(x, y))
            return child(int(k));
    }
    return nullptr;
}

void MessageTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = view()->textCursor();
    // Only one selection exists, the view cursor's; any other index, or no selection, leaves both
    // offsets 0.
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    const DocumentTextMap::Reading& reading = view()->builtReading();
    *startOffset = reading.offsetAt(cursor.selectionStart());
    *endOffset = reading.offsetAt(cursor.selectionEnd());
}

int MessageTextAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void MessageTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MessageTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void MessageTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const DocumentTextMap::Reading& reading = view()->builtReading();
    QTextCursor cursor(view()->document());
    // Offsets are clamped to the reading text before being mapped to document positions; the
    // anchor is set first, so an end before the start gives a backward selection.
    cursor.setPosition(reading.positionAt(qBound(0, startOffset, characterCount())));
    cursor.setPosition(reading.positionAt(qBound(0, endOffset, characterCount())), QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
}

int MessageTextAccessible::cursorPosition() const
{
    return view()->builtReading().offsetAt(view()->textCursor().position());
}

void MessageTextAccessible::setCursorPosition(int position)
{
    QTextCursor cursor(view()->document());
    cursor.setPosition(view()->builtReading().positionAt(qBound(0, position, characterCount())));
    view()->setTextCursor(cursor);
}

QString MessageTextAccessible::text(int startOffset, int endOffset) const
{
    const QString& text = view()->builtReading().text;
    startOffset = qBound(0, startOffset, int(text.size()));
    // The end is clamped to at least the start, so a reversed range gives empty text.
    endOffset = qBound(startOffset, endOffset, int(text.size()));
    return text.mid(startOffset, endOffset - startOffset);
}

std::pair<int, int> MessageTextAccessible::lineAt(int offset) const
{
    // A line as laid out on screen; the last line of a block ends with the block's end.
    const DocumentTextMap::Reading& reading = view()->builtReading();
    const int position = reading.positionAt(offset);
    QTextDocument* document = view()->document();
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {offset, offset};
    (void)document->documentLayout()->blockBoundingRect(block);
    // Asking for the block's bounding rect first has the layout lay out that block, so its lines
    // exist before they are read.
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    // A position at the block's end is clamped to its last character, so it finds the last line.
    const QTextLine line = layout ? layout->lineForTextPosition(qMin(inBlock, block.length() - 1)) : QTextLine();
    int from = block.position();
    int to = block.position() + block.length();
    if (line.isValid()) {
        from = block.position() + line.textStart();
        // Only lines before the block's last end at their own text end; the last keeps the block's
        // end, which includes its separator.
        if (line.lineNumber() + 1 < layout->lineCount())
            to = block.position() + line.textStart() + line.textLength();
    }
    return {reading.offsetAt(from), reading.offsetAt(to)};
}

std::pair<int, int> MessageTextAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundary) const
{
    const QString& text = view()->builtReading().text;
    const int length = int(text.size());
    // An offset outside the text gives an empty piece at the text's end.
    if (offset < 0 || offset >= length)
        return {length, length};
    switch (boundary) {
    case QAccessible::CharBoundary:
        return boundedPiece(text, offset, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return boundedPiece(text, offset, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return boundedPiece(text, offset, QTextBoundaryFinder::Sentence);
    // In "ab\ncd", offset 4 searches back from 3, finds the break at 2 and starts at 3; no later
    // break, so the piece is 3 to 5. Offset 2, the break itself, gives 0 to 3.
    case QAccessible::ParagraphBoundary: {
        // A paragraph ends with its line break.
        const int start = offset == 0 ? 0 : int(text.lastIndexOf(u'\n', offset - 1) + 1);
        const int lineBreak = int(text.indexOf(u'\n', offset));
        return {start, lineBreak < 0 ? length : lineBreak + 1};
    }
    case QAccessible::LineBoundary:
        return lineAt(offset);
    case QAccessible::NoBoundary:
        break;
    }
    // NoBoundary, and any type not handled above, is the whole text.
    return {0, length};
}

QString MessageTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    const auto [start, end] = pieceAt(offset, boundaryType);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString MessageTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    // The piece before is the one holding the character just before the current piece's start; an
    // offset at or past the end counts back from the text's end.
    const int start = offset >= length ? length : pieceAt(offset, boundaryType).first;
    // Nothing precedes a piece starting at 0: both offsets are 0 and the text is empty.
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString MessageTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    // A negative offset makes the first piece the one after it.
    const int end = offset < 0 ? 0 : pieceAt(offset, boundaryType).second;
    // No piece follows the last one: both offsets are the length.
    if (end >= length) {
        *startOffset = *endOffset = length;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int MessageTextAccessible::characterCount() const
{
    return int(view()->builtReading().text.size());
}

QRect MessageTextAccessible::documentRect(int from, int to) const
{
    QTextCursor start(view()->document());
    start.setPosition(from);
    QTextCursor end(view()->document());
    // A reversed range is treated as empty at from.
    end.setPosition(qMax(from, to));
    QRect box = view()->cursorRect(start);
    const QRect last = view()->cursorRect(end);
    // With both ends on one line the start cursor's box is widened to the end cursor; across lines
    // it stays the start cursor's box.
    if (last.top() == box.top())
        box.setRight(qMax(box.right(), last.left()));
    // Cursor rects are in viewport coordinates; accessibility expects screen coordinates.
    return QRect(view()->viewport()->mapToGlobal(box.topLeft()), box.size());
}

QRect MessageTextAccessible::characterRect(int offset) const
{
    const DocumentTextMap::Reading& reading = view()->builtReading();
    if (offset < 0 || offset >= characterCount())
        return {};
    const int position = reading.positionAt(offset);
    return documentRect(position, position + 1);
}

int MessageTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inView = view()->viewport()->mapFromGlobal(point);
    // Points outside the viewport give -1 instead of the nearest character.
    if (!view()->viewport()->rect().contains(inView))
        return -1;
    return view()->builtReading().offsetAt(view()->cursorForPosition(inView).position());
}

void MessageTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    const DocumentTextMap::Reading& reading = view()->builtReading();
    // Both offsets become document positions, a reversed range becoming empty at its start.
    const QRect box = documentRect(reading.positionAt(startIndex), reading.positionAt(qMax(startIndex, endIndex)));
    // The view is as tall as its text: what scrolls it is the area it lies in.
    for (QWidget* w = view()->parentWidget(); w; w = w->parentWidget()) {
        // The nearest ancestor that is a scroll area with a content widget is scrolled to the
        // box's centre with margins of half its size, bringing the whole box into view; with no
        // such ancestor nothing moves.
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget()) {
            const QPoint inContent = area->widget()->mapFromGlobal(box.center());
            area->ensureVisible(inContent.x(), inContent.y(), box.width() / 2 + 1, box.height() / 2 + 1);
            return;
        }
    }
}

QString MessageTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // No attributes of their own: the whole text reads as one run.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
