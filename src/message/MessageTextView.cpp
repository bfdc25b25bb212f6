#include "MessageTextView.h"

#include "DocumentWriter.h"
#include "MessageHtml.h"
#include "MessageTextAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimerEvent>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A screen reader reads a view's whole text: the views still building theirs a part at a time
// go on building it in slices once one starts, each part heard as it comes in.
class UnfinishedViews : public QAccessible::ActivationObserver
{
public:
    // Watching from the first view on, for as long as the app runs: leaving the watch while Qt
    // tells the watchers would change its list under it.
    static UnfinishedViews& all()
    {
        static UnfinishedViews* views = new UnfinishedViews;
        return *views;
    }

    // Whether a screen reader (or another assistive tool) reads the app now.
    bool readerActive() const { return m_active || QAccessible::isActive(); }

    void add(MessageTextView* view) { m_views.insert(view); }
    void remove(MessageTextView* view) { m_views.erase(view); }

    void accessibilityActiveChanged(bool active) override
    {
        m_active = active;
        if (!active)
            return;
        for (MessageTextView* view : m_views)
            view->buildForReader();
    }

private:
    UnfinishedViews() { QAccessible::installActivationObserver(this); }

    std::set<MessageTextView*> m_views;
    bool m_active = false;
};

} // namespace

MessageTextView::MessageTextView(Flow flow, QWidget* parent)
    : QTextBrowser(parent)
    , m_flow(flow)
{
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Text in the colour of a label's, on whatever lies behind.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    // The view sets its own wrap mode on the document. Lines break between words only: breaking a
    // long unbroken word anywhere costs time that grows with the square of its length. A word
    // longer than a line can be comes with zero-width break opportunities of its own instead
    // (DocumentWriter::insert), which copying leaves out.
    setWordWrapMode(m_flow == Flow::wrapping ? QTextOption::WordWrap : QTextOption::NoWrap);
    if (m_flow == Flow::wrapping) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setLineWrapMode(QTextEdit::FixedPixelWidth);
    }
    // Watching for a screen reader from the first view on, so one that starts later is heard.
    (void)UnfinishedViews::all();
    MessageTextAccessible::install();
    // The anchor a link's text has tells only which of two marks it has (DocumentWriter::linkMark):
    // the link opened is the one under the pointer, or the one the keyboard is on.
    connect(this, &QTextBrowser::anchorClicked, this, [this] {
        const int link = m_releasedOn ? *m_releasedOn : focusedLink();
        if (link >= 0)
            activateLink(link);
    });
}

MessageTextView::~MessageTextView()
{
    if (m_rest)
        UnfinishedViews::all().remove(this);
}

void MessageTextView::showDocument(QTextDocument* document, qreal width, DocumentTextMap edits,
                                   std::unique_ptr<Continuation> rest)
{
    if (m_rest)
        UnfinishedViews::all().remove(this);
    // What waited for the text shown before waits for nothing now.
    dropPending();
    if (m_layingOut) {
        m_layingOut = false;
        m_idleLayout.stop();
        m_laidOutBlocks = 0;
        this->document()->documentLayout()->removeEventFilter(this);
    }
    m_rest = m_flow == Flow::wrapping ? std::move(rest) : nullptr;
    m_edits = std::move(edits);
    m_reading.reset();
    document->setParent(this);
    // The text of a document still to come in is gathered as it comes, a part at a time: made
    // whole once all is in, it would cost a long message's last turn tens of milliseconds.
    m_builtText = m_rest ? m_edits.text(DocumentTextMap::documentCharacters(*document), 0, document->characterCount())
                         : QString();
    if (m_flow == Flow::sideways) {
        // Laid out once the view has it, at the width the view sets from this.
        document->setPageSize(QSizeF(0, 0));
        setLineWrapColumnOrWidth(qMax(1, int(std::ceil(width))));
    }
    m_hasBars = false;
    m_extents.clear();
    m_roughSums.clear();
    measureBlocks(document->begin());
    const QFontMetricsF metrics(document->defaultFont());
    m_lineHeight = metrics.lineSpacing();
    m_characterWidth = metrics.averageCharWidth();
    // Taking a document over, a text view lays out the first screen or so of it up to three times
    // (for itself, for its text options and for its width), each time at a width that is rarely
    // the one it shows it at; without a page size a document is not laid out at all, so that
    // happens once. The rest is laid out at the view's width once it has one (settle).
    if (m_flow == Flow::wrapping)
        document->setPageSize(QSizeF(0, 0));
    // A long table is laid out as a long text is after a resize: what shows at once, the rest a
    // slice at a time while idle, its height meanwhile the height laid out scaled to the whole.
    // (From before the view takes it: taking it, the view asks for its height.)
    const bool sliced = m_flow == Flow::sideways && document->characterCount() > longSideways;
    if (sliced) {
        m_layingOut = true;
        m_laidOutBlocks = 0;
        // Taking a document, a text view lays it out down to the bottom of its viewport, which
        // for a table shown before is as tall as that table: the new one would be laid out whole.
        // The viewport is a line high for that moment.
        const QMargins margins = viewportMargins();
        setViewportMargins(margins + QMargins(0, 0, 0, qMax(0, viewport()->height() - 1)));
        setDocument(document);
        setViewportMargins(margins);
        startLayingOut();
    } else {
        setDocument(document);
    }
    m_heights.clear();
    if (m_rest) {
        UnfinishedViews::all().add(this);
        if (UnfinishedViews::all().readerActive())
            buildForReader();
    }
    updateGeometry();
}

void MessageTextView::measureBlocks(QTextBlock first)
{
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        m_hasBars = m_hasBars || format.hasProperty(barColourProperty);
        if (m_flow == Flow::wrapping) {
            m_extents.push_back({block.length(), float(format.leftMargin() + format.rightMargin()),
                                 float(format.topMargin() + format.bottomMargin())});
        }
    }
}

MessageTextView::Continuation::Measure& MessageTextView::Continuation::Measure::operator+=(const Measure& other)
{
    blocks += other.blocks;
    characters += other.characters;
    aboveAndBelow += other.aboveAndBelow;
    besideLines += other.besideLines;
    return *this;
}

MessageTextView::Continuation::Measure MessageTextView::Continuation::Measure::operator*(qreal share) const
{
    return {blocks * share, characters * share, aboveAndBelow * share, besideLines * share};
}

qreal MessageTextView::roughHeight(const Continuation::Measure& part, int width) const
{
    if (part.blocks <= 0)
        return 0;
    // Each block a line, and its characters past that at an average width over the room the
    // blocks have on average.
    const qreal room = qMax<qreal>(1, width - part.besideLines / part.blocks);
    const qreal lines = part.blocks + part.characters * m_characterWidth / room;
    return part.aboveAndBelow + lines * m_lineHeight;
}

int MessageTextView::leftHeight(int width) const
{
    if (!m_rest)
        return 0;
    qreal scale = 1;
    if (!m_heights.empty()) {
        const auto& [known, height] = m_heights.back();
        const qreal rough = roughHeight(m_rest->built(), known);
        if (rough > 0)
            scale = height / rough;
    }
    return int(std::ceil(roughHeight(m_rest->left(), width) * scale));
}

void MessageTextView::appendPart(QDeadlineTimer until)
{
    const int blocks = document()->blockCount();
    const int end = document()->characterCount() - 1;
    const size_t links = m_edits.links.size();
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The document lays out what a part put in as the part's edit ends, which for text dense to
    // lay out costs several times putting it in: the part goes in for the share of the time left
    // that putting in took of the parts before, so that it is laid out in time too.
    QDeadlineTimer insertUntil = until;
    if (!until.isForever())
        insertUntil = QDeadlineTimer(std::chrono::nanoseconds(qint64(double(until.remainingTimeNSecs()) * m_insertShare)));
    QElapsedTimer clock;
    clock.start();
    bool more = false;
    qint64 inserted = 0;
    {
        // A text view would tell a screen reader of the part in the document's own positions and
        // characters (block ends, soft breaks, what stands in for other text): what a reader
        // hears of it is the text, from takeInPart.
        const QSignalBlocker quiet(document());
        // One edit: each insertion outside one would lay out its whole block again.
        cursor.beginEditBlock();
        more = m_rest->appendPart(cursor, m_edits, insertUntil);
        inserted = clock.nsecsElapsed();
        cursor.endEditBlock();
    }
    const qint64 all = clock.nsecsElapsed();
    m_partNs = all;
    if (all > 0)
        m_insertShare = std::clamp((m_insertShare + double(inserted) / double(all)) / 2, 0.05, 1.0);
    keepSelection(anchor, position);
    takeInPart(end, links);
    // The block the part went on from gets its new length; the rest are new.
    if (!m_extents.empty())
        m_extents.pop_back();
    measureBlocks(document()->findBlockByNumber(blocks - 1));
    m_heights.clear();
    if (!more) {
        UnfinishedViews::all().remove(this);
        const std::unique_ptr<Continuation> done = std::move(m_rest);
        done->finished(*this);
        // What the view gives for its text from here on (its accessible name) holds it.
        m_builtText = QString();
    }
}

bool MessageTextView::hasTimeForAPart(QDeadlineTimer until) const
{
    // A part takes about what the last one took: one begun with less time left than that would
    // end past the slice.
    return !until.hasExpired() && (until.isForever() || until.remainingTimeNSecs() >= m_partNs);
}

void MessageTextView::complete()
{
    if (!m_rest)
        return;
    finishLayout();
    while (m_rest)
        appendPart();
    remeasure();
    viewport()->update();
}

void MessageTextView::takeInPart(int from, size_t linksBefore)
{
    // What a screen reader reads is kept up to date a part at a time (read whole each time, the
    // text would cost in proportion to all that is built, per part); a reader hears each part as
    // it comes in, and each link in it.
    const bool heard = QAccessible::isActive();
    int readFrom = 0;
    if (m_reading) {
        readFrom = int(m_reading->text.size());
        m_edits.extend(*m_reading, *document(), from);
    } else if (heard) {
        m_reading = m_edits.reading(*document());
        readFrom = m_reading->offsetAt(from);
    }
    // The text read holds what is built; without it, the text built is gathered all the same.
    if (m_reading)
        m_builtText = QString();
    else if (!m_builtText.isNull())
        m_builtText += m_edits.text(DocumentTextMap::documentCharacters(*document(), from), from, from,
                                    document()->characterCount());
    if (!heard)
        return;
    if (readFrom < m_reading->text.size()) {
        QAccessibleTextInsertEvent inserted(this, readFrom, m_reading->text.sliced(readFrom));
        QAccessible::updateAccessibility(&inserted);
    }
    for (size_t k = linksBefore; k < m_edits.links.size(); ++k) {
        QAccessibleEvent added(this, QAccessible::ObjectCreated);
        added.setChild(int(k));
        QAccessible::updateAccessibility(&added);
    }
}

void MessageTextView::keepSelection(int anchor, int position)
{
    // Text put in at the end of what is built moves a caret or a selection edge that was there
    // along with it: the selection would grow by what comes in, unasked.
    const QTextCursor now = textCursor();
    if (now.anchor() == anchor && now.position() == position)
        return;
    QTextCursor kept(document());
    kept.setPosition(anchor);
    kept.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(kept);
}

void MessageTextView::whenBuilt(std::function<bool()> ready, std::function<void()> act)
{
    if (!isUnfinished() || ready()) {
        dropPending();
        act();
        return;
    }
    m_pending = Pending{std::move(ready), std::move(act)};
    // A wait short enough not to be noticed shows nothing.
    if (!m_showsBusy && !m_busyDelay.isActive())
        m_busyDelay.start(150, this);
    m_idleBuild.start(0, this);
}

void MessageTextView::dropPending()
{
    m_pending.reset();
    m_busyDelay.stop();
    showBusy(false);
}

void MessageTextView::buildForPending()
{
    // A slice a turn, with room left in the frame for the input that comes meanwhile and for
    // drawing what came in; each slice holds a part at least.
    if (isUnfinished() && !m_pending->ready())
        buildSlice(QDeadlineTimer(m_waitingSlice), [this] { return m_pending->ready(); });
    if (isUnfinished() && !m_pending->ready()) {
        m_idleBuild.start(0, this);
        return;
    }
    const Pending pending = *std::move(m_pending);
    dropPending();
    if (m_rest)
        m_idleBuild.start(UnfinishedViews::all().readerActive() ? 0 : 1000, this);
    else
        m_idleBuild.stop();
    pending.act();
}

void MessageTextView::showBusy(bool busy)
{
    if (busy == m_showsBusy)
        return;
    m_showsBusy = busy;
    if (busy) {
        m_hadCursor = viewport()->testAttribute(Qt::WA_SetCursor);
        m_cursorBefore = viewport()->cursor();
        viewport()->setCursor(Qt::BusyCursor);
    } else if (m_hadCursor) {
        viewport()->setCursor(m_cursorBefore);
    } else {
        viewport()->unsetCursor();
    }
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool MessageTextView::linkBuiltFrom(int from) const
{
    const Links& all = builtLinks();
    return !all.empty() && all.back().from >= from;
}

void MessageTextView::buildForReader()
{
    // A hidden view starts once it shows.
    if (m_rest && isVisible())
        m_idleBuild.start(0, this);
}

void MessageTextView::remeasure()
{
    // Laid out already if at the view's width: the layouts learn the height it has.
    if (document()->textWidth() != width())
        updateGeometry();
    else if (laidOutHeight(width()) + leftHeight(width()) != height())
        updateGeometry();
}

void MessageTextView::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    // Not at once: opening a screen has its own work to do first. A screen reader reads the
    // whole text, though: then it comes in from the next turn on.
    if (m_rest && !m_idleBuild.isActive())
        m_idleBuild.start(UnfinishedViews::all().readerActive() ? 0 : 1000, this);
}

void MessageTextView::hideEvent(QHideEvent* event)
{
    // What waited for the text is no longer what anyone waits for.
    dropPending();
    QTextBrowser::hideEvent(event);
}

void MessageTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_busyDelay.timerId()) {
        m_busyDelay.stop();
        showBusy(m_pending.has_value());
        return;
    }
    if (event->timerId() == m_idleLayout.timerId()) {
        // What waits for the text lays it out in slices of its own meanwhile.
        if (!m_pending)
            layOutSlice(QDeadlineTimer(idleSliceMs));
        return;
    }
    if (event->timerId() == m_idleBuild.timerId() && m_pending) {
        buildForPending();
        return;
    }
    if (event->timerId() != m_idleBuild.timerId()) {
        QTextBrowser::timerEvent(event);
        return;
    }
    // A hidden view waits until it shows again.
    if (!m_rest || !isVisible()) {
        m_idleBuild.stop();
        return;
    }
    // Scroll steps coming one on another build as they go: a slice of idle time would add to
    // their turns. It waits until a frame or so has gone by without one, or without drawing.
    if (m_stepped.isValid() && !m_stepped.hasExpired(2 * frameMs)) {
        m_idleBuild.start(0, this);
        return;
    }
    if (buildSlice(QDeadlineTimer(idleSliceMs)))
        m_idleBuild.start(0, this);
    else
        m_idleBuild.stop();
}

void MessageTextView::layOutSlice(QDeadlineTimer until)
{
    // A stretch at least, however short the time: a slice always gets on.
    layOutThrough(laidOutBottom() + 1, until);
    // The text laid out may reach below the height given for it: the layouts are asked again.
    // The height is right once all is laid out (finishLayout).
    if (m_layingOut && partialHeight() + leftHeight(width()) > height())
        updateGeometry();
}

bool MessageTextView::buildSlice(QDeadlineTimer until, const std::function<bool()>& enough)
{
    // The text built so far is laid out at the view's width before more goes in: a part put in
    // would lay all of it out at once.
    if (m_layingOut) {
        layOutSlice(until);
        return true;
    }
    if (!m_rest)
        return false;
    // At least a part, however short the time: a slice always gets on.
    do
        appendPart(until);
    while (m_rest && hasTimeForAPart(until) && !(enough && enough()));
    remeasure();
    return bool(m_rest);
}

void MessageTextView::buildThrough(int shows, int ahead)
{
    // Laid out at the view's width, the built text ends here; the parts after it go in until it
    // reaches what shows and a screen or so below it. Parts stop once the frame's time is spent
    // (their layout within it), even short of what the step shows: text dense enough that a screen
    // of it takes longer than a frame to build shows as far as it is built, and the rest in the
    // turns that follow, so no step keeps input waiting. A step always gets a part on.
    // A jump far ahead (the scroll bar dragged to the end) builds nothing this turn: the idle
    // slices build the parts before it from the next turn on, a slice a turn, so the window keeps
    // answering and the text shows as the parts before it are in.
    const int y = shows + ahead;
    int built = laidOutHeight(width());
    if (built >= y)
        return;
    if (shows - built > ahead) {
        m_idleBuild.start(0, this);
        return;
    }
    // The step's drawing comes after it in the same turn: text slow to draw leaves less of the
    // frame to build in.
    const QDeadlineTimer frame(std::clamp(frameMs - int(std::ceil(m_drawingMs)), 1, stepBuildMs));
    do {
        appendPart(frame);
        built = documentHeight();
    } while (m_rest && built < y && hasTimeForAPart(frame));
    m_stepped.start();
    if (m_rest && built < y)
        m_idleBuild.start(0, this);
    remeasure();
}

int MessageTextView::sidewaysHeight() const
{
    return m_layingOut ? partialHeight() : documentHeight();
}

int MessageTextView::documentHeight() const
{
    // A text view lays out its document lazily, a part at a time; asking where the last block is
    // lays out all of it, so the size is the whole document's.
    (void)document()->documentLayout()->blockBoundingRect(document()->lastBlock());
    return int(std::ceil(document()->size().height()));
}

bool MessageTextView::hasHeightForWidth() const
{
    return m_flow == Flow::wrapping;
}

int MessageTextView::heightForWidth(int width) const
{
    if (m_flow == Flow::sideways)
        return sidewaysHeight();
    if (m_layingOut && width == document()->textWidth())
        return partialHeight() + leftHeight(width);
    if (const std::optional<int> known = knownHeight(width))
        return *known + leftHeight(width);
    // Layouts ask for the height at several widths before they settle on one (a scroll view asks
    // with and without its scroll bar, a box for its size hint, a window at its old size), and
    // each answer laid out anew would cost as much as showing the message. A long document is laid
    // out only at the width the view is given, once the layouts have settled on it (settle), and
    // answers the other widths from an estimate; once laid out, it asks the layouts again if the
    // height it really has is not the one they gave it.
    if (!isSmall())
        return estimatedHeight(width) + leftHeight(width);
    return laidOutHeight(width);
}

int MessageTextView::laidOutHeight(int width) const
{
    // Whatever is still to lay out at the view's width is laid out now: the whole height is asked.
    if (m_layingOut)
        const_cast<MessageTextView*>(this)->finishLayout();
    // Setting a width lays the whole document out again, even the width it has.
    if (document()->textWidth() != qMax(1, width))
        document()->setTextWidth(qMax(1, width));
    const int height = documentHeight();
    std::erase_if(m_heights, [width](const auto& known) { return known.first == width; });
    if (m_heights.size() >= 4)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

std::optional<int> MessageTextView::knownHeight(int width) const
{
    for (const auto& [known, height] : m_heights) {
        if (known == width)
            return height;
    }
    return std::nullopt;
}

bool MessageTextView::isSmall() const
{
    // Laying out this much costs less than a millisecond: it is laid out at every width asked.
    // Not so a part of a long message: the widths asked times its many parts would cost several
    // times the message.
    return !m_rest && !m_partOfLongMessage && document()->characterCount() <= 2000;
}

qreal MessageTextView::roughHeight(const BlockExtent& block, int width) const
{
    // Every block is at least one line; its characters at an average width fill the rest.
    const qreal room = qMax<qreal>(1, width - block.besideLines);
    return block.aboveAndBelow + m_lineHeight * qMax<qreal>(1, std::ceil(block.characters * m_characterWidth / room));
}

int MessageTextView::roughHeight(int width) const
{
    // The blocks only grow in number, and only the last one changes as a part goes on in it: the
    // sum of the others is kept for each of the latest widths and added to, so asking costs what
    // was built since, not all that is built.
    auto sum = std::find_if(m_roughSums.begin(), m_roughSums.end(), [width](const RoughSum& s) { return s.width == width; });
    if (sum == m_roughSums.end()) {
        if (m_roughSums.size() >= 4)
            m_roughSums.erase(m_roughSums.begin());
        sum = m_roughSums.insert(m_roughSums.end(), RoughSum{width});
    }
    const size_t settled = m_extents.empty() ? 0 : m_extents.size() - 1;
    if (sum->blocks > settled)
        *sum = RoughSum{width};
    for (; sum->blocks < settled; ++sum->blocks)
        sum->height += roughHeight(m_extents[sum->blocks], width);
    const qreal height = sum->height + (m_extents.empty() ? 0 : roughHeight(m_extents.back(), width));
    return qMax(1, int(std::ceil(height)));
}

int MessageTextView::estimatedHeight(int width) const
{
    if (m_heights.empty())
        return roughHeight(width);
    // The latest height laid out tells how far the rough estimate is off for this text.
    const auto& [known, height] = m_heights.back();
    return qMax(1, int(std::lround(double(roughHeight(width)) * height / roughHeight(known))));
}

QSize MessageTextView::sizeHint() const
{
    if (m_flow == Flow::sideways)
        return {int(std::ceil(m_layingOut ? document()->textWidth() : document()->size().width())), sidewaysHeight()};
    // The width a label would like; the height the layout asks for at the width it gives. Until a
    // layout has asked, one line: the height is always asked for at the width given (laying a long
    // message out at a width no layout gives it would cost as much as showing it).
    if (m_heights.empty())
        return {480, fontMetrics().lineSpacing()};
    return {480, m_heights.back().second + leftHeight(m_heights.back().first)};
}

QSize MessageTextView::minimumSizeHint() const
{
    if (m_flow == Flow::sideways)
        return {0, sidewaysHeight()};
    return {1, fontMetrics().height()};
}

QString MessageTextView::shownText() const
{
    const_cast<MessageTextView*>(this)->complete();
    // Kept up to date part by part while a screen reader reads it, or while it came in.
    if (m_reading)
        return m_reading->text;
    if (!m_builtText.isNull())
        return m_builtText;
    return m_edits.text(DocumentTextMap::documentCharacters(*document()), 0, document()->characterCount());
}

const DocumentTextMap::Reading& MessageTextView::reading() const
{
    const_cast<MessageTextView*>(this)->complete();
    return builtReading();
}

const DocumentTextMap::Reading& MessageTextView::builtReading() const
{
    if (!m_reading)
        m_reading = m_edits.reading(*document());
    return *m_reading;
}

const MessageTextView::Links& MessageTextView::links() const
{
    const_cast<MessageTextView*>(this)->complete();
    return builtLinks();
}

const MessageTextView::Links& MessageTextView::builtLinks() const
{
    return m_edits.links;
}

int MessageTextView::linkAt(QPoint point) const
{
    // Where the text view takes an anchor to be: the character whose box holds the point.
    const int position = document()->documentLayout()->hitTest(point + scrolled(), Qt::ExactHit);
    return position < 0 ? -1 : m_edits.linkAt(position);
}

QPoint MessageTextView::scrolled() const
{
    // A view laid out right to left shows the end of its scroll range first.
    const QScrollBar* sideways = horizontalScrollBar();
    const int x = isRightToLeft() ? sideways->maximum() - sideways->value() : sideways->value();
    return {x, verticalScrollBar()->value()};
}

void MessageTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on a link opens the link under the pointer (see the constructor).
    m_releasedOn = linkAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    m_releasedOn.reset();
}

int MessageTextView::focusedLink() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return -1;
    const Links& all = builtLinks();
    const auto link = std::lower_bound(all.cbegin(), all.cend(), cursor.selectionStart(),
                                       [](const Link& l, int position) { return l.to <= position; });
    if (link == all.cend())
        return -1;
    // The text view takes a link a block at a time: a link a long paragraph's cut goes through is
    // on the keyboard when its part in one block is.
    const QTextBlock block = document()->findBlock(cursor.selectionStart());
    const int from = qMax(link->from, block.position());
    const int to = qMin(link->to, block.position() + block.length() - 1);
    return from == cursor.selectionStart() && to == cursor.selectionEnd() ? int(link - all.cbegin()) : -1;
}

QString MessageTextView::linkText(int index) const
{
    const Links& all = builtLinks();
    if (index < 0 || size_t(index) >= all.size())
        return {};
    const DocumentTextMap::Reading& text = builtReading();
    const int from = text.offsetAt(all[size_t(index)].from);
    return text.text.mid(from, text.offsetAt(all[size_t(index)].to) - from);
}

void MessageTextView::activateLink(int index)
{
    const Links& all = builtLinks();
    if (index >= 0 && size_t(index) < all.size())
        Q_EMIT linkActivated(all[size_t(index)].href);
}

void MessageTextView::announceFocusedLink()
{
    // After the view's own focus news, so the link is the last heard.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!hasFocus() || !QAccessible::isActive())
                return;
            const int link = focusedLink();
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
            QAccessibleInterface* child = link >= 0 && view ? view->child(link) : nullptr;
            if (!child)
                return;
            QAccessibleEvent event(child, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

QMimeData* MessageTextView::createMimeDataFromSelection() const
{
    // Copying, dragging and the selection a middle click pastes all come here: each gives the
    // selected text as the message has it, as plain text and as rich text.
    const QTextCursor selection = textCursor();
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    auto* data = new QMimeData;
    data->setText(m_edits.text(DocumentTextMap::documentCharacters(*document()), from, to));
    data->setHtml(MessageHtml::of(*document(), m_edits, from, to));
    return data;
}

QVariant MessageTextView::loadResource(int, const QUrl&)
{
    // A message never loads anything, whatever it names.
    return {};
}

void MessageTextView::wheelEvent(QWheelEvent* event)
{
    // Control and the wheel would zoom the text; here they do nothing of the sort.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QTextBrowser::wheelEvent(event);
}

bool MessageTextView::viewportEvent(QEvent* event)
{
    // Asking for the height of a short document at another width lays it out at that width, and a
    // long one waits for the layouts to settle on a width: it is laid out at the view's own width
    // before it is drawn or pointed at.
    if (m_flow == Flow::wrapping && document()->textWidth() != viewport()->width()) {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (isSmall())
                document()->setTextWidth(viewport()->width());
            else
                settle();
            break;
        default:
            break;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click in the text sets a selection or a caret of its own.
        dropPending();
        break;
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        // While it shows busy, a link under the pointer does not take the pointer's shape (nor
        // give it back as the busy one later).
        if (m_showsBusy)
            return true;
        break;
    default:
        break;
    }
    // What is about to show is laid out at the view's width first; what the text laid out does
    // not reach yet is not drawn.
    if (m_layingOut && event->type() == QEvent::Paint && !layOutShown(static_cast<QPaintEvent*>(event)->rect()))
        return true;
    // What is about to show is built first, with a screen more below it, so the next scroll steps
    // find it there (once what is built is laid out at the view's width).
    if (m_rest && !m_layingOut && event->type() == QEvent::Paint) {
        const QRect exposed = static_cast<QPaintEvent*>(event)->rect();
        buildThrough(exposed.bottom(), qMax(exposed.height(), 600));
        // Below the text built so far there is nothing to draw yet. Asked to draw only there, a
        // text view would walk every block from the first to find none in view.
        if (m_rest && exposed.top() >= documentHeight())
            return true;
    }
    return QTextBrowser::viewportEvent(event);
}

void MessageTextView::keyPressEvent(QKeyEvent* event)
{
    // Selecting all selects the whole text, to copy it: the key does what it does once all is
    // built and laid out.
    if (event->matches(QKeySequence::SelectAll) && isUnfinished()) {
        const std::shared_ptr<QKeyEvent> key(event->clone());
        whenBuilt([] { return false; }, [this, key] { QTextBrowser::keyPressEvent(key.get()); });
        event->accept();
        return;
    }
    // Escape gives up waiting.
    if (event->key() == Qt::Key_Escape && m_pending) {
        dropPending();
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void MessageTextView::selectAllOnceBuilt()
{
    whenBuilt([] { return false; }, [this] { selectAll(); });
}

void MessageTextView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens at once; its Select All selects the whole text once it is built. (Copy
    // copies the selection, which lies in what is built.)
    QMenu* menu = createStandardContextMenu(event->pos() + scrolled());
    // Copying a link's location copies the address it opens (its anchor only marks it).
    if (auto* copyLink = menu->findChild<QAction*>(QStringLiteral("link-copy"))) {
        const int link = linkAt(event->pos());
        QObject::disconnect(copyLink, &QAction::triggered, nullptr, nullptr);
        if (link < 0) {
            copyLink->setVisible(false);
        } else {
            connect(copyLink, &QAction::triggered, this,
                    [href = m_edits.links[size_t(link)].href] { QGuiApplication::clipboard()->setText(href); });
        }
    }
    if (auto* all = menu->findChild<QAction*>(QStringLiteral("select-all"))) {
        QObject::disconnect(all, &QAction::triggered, nullptr, nullptr);
        connect(all, &QAction::triggered, this, &MessageTextView::selectAllOnceBuilt);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MessageTextView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    // Tab and Shift+Tab move through every link of the text, the last ones too, and the view is
    // no stop of its own before its links: coming in by Tab, the keyboard is on the first link
    // (on the last by Shift+Tab). A text without links is one stop, named by its text.
    // The first link is reached at once when it is built, the last once everything is.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        return;
    const bool forward = event->reason() == Qt::TabFocusReason;
    whenBuilt([this, forward] { return forward && linkBuiltFrom(0); },
              [this, forward] {
                  if (!hasFocus() || builtLinks().empty())
                      return;
                  setTextCursor(QTextCursor(document()));
                  QTextBrowser::focusNextPrevChild(forward);
                  announceFocusedLink();
              });
}

bool MessageTextView::focusNextPrevChild(bool next)
{
    // Tab from a link goes on to the next one, however far down: at once when it is built, else
    // once the text up to it is (or all of it, when there is none; then the focus moves on).
    const int from = textCursor().selectionEnd();
    if (next && m_rest && !linkBuiltFrom(from)) {
        whenBuilt([this, from] { return linkBuiltFrom(from); },
                  [this] {
                      if (hasFocus())
                          moveThroughLinks(true);
                  });
        return true;
    }
    return moveThroughLinks(next);
}

bool MessageTextView::moveThroughLinks(bool next)
{
    const int link = focusedLink();
    QTextCursor before = textCursor();
    bool stays = QTextBrowser::focusNextPrevChild(next);
    for (;;) {
        // Looking back from a link at the very start of the text, the text view finds that link
        // again: Shift+Tab would never leave it. The keyboard leaves the text instead.
        const QTextCursor after = textCursor();
        if (stays && before.hasSelection() && after.selectionStart() == before.selectionStart()
            && after.selectionEnd() == before.selectionEnd()) {
            QTextCursor left = after;
            left.clearSelection();
            setTextCursor(left);
            stays = QTextEdit::focusNextPrevChild(next);
            break;
        }
        // The rest of a link in the next block (or the one before) is no stop of its own.
        if (!stays || link < 0 || focusedLink() != link)
            break;
        before = after;
        stays = QTextBrowser::focusNextPrevChild(next);
    }
    if (stays)
        announceFocusedLink();
    return stays;
}

void MessageTextView::resizeEvent(QResizeEvent* event)
{
    if (m_flow == Flow::sideways || event->oldSize().width() == event->size().width()) {
        QTextBrowser::resizeEvent(event);
        return;
    }
    // A text view lays its document out at every change of its width. That layout is skipped
    // (the view still updates the rest as for any resize): a short document was laid out at this
    // width already when a layout asked for its height here, and a long one is laid out once the
    // layouts around it have settled on a width, not at each width they try on the way (a scroll
    // view gives the width without its scroll bar first, then takes the bar's width off).
    QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
    if (isSmall() && document()->textWidth() != viewport()->width())
        QTextBrowser::resizeEvent(event);
    else
        QTextBrowser::resizeEvent(&sameWidth);
    if (isSmall()) {
        if (!knownHeight(width()) && laidOutHeight(width()) != height())
            updateGeometry();
        return;
    }
    // After whatever the resize sets off (a scroll bar shown or hidden, layouts run again), as a
    // repaint comes after it: whichever of the two comes first lays the document out.
    if (!m_settling) {
        m_settling = true;
        QCoreApplication::postEvent(this, new QEvent(settleEvent()), Qt::LowEventPriority);
    }
}

QEvent::Type MessageTextView::settleEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void MessageTextView::customEvent(QEvent* event)
{
    if (event->type() != settleEvent()) {
        QTextBrowser::customEvent(event);
        return;
    }
    m_settling = false;
    // A hidden view is told its size again when it is shown.
    if (isVisible())
        settle();
}

void MessageTextView::settle()
{
    // The width the layouts settled on: the document is laid out here, and if the height they
    // gave from an estimate is not the height it has, they are asked again. A long document is
    // laid out at once only down to a screen below what shows, and the rest a slice at a time
    // while the app is idle: laying out a long text whole costs far more than a frame.
    const int to = qMax(1, width());
    if (document()->textWidth() != to) {
        document()->setTextWidth(to);
        startLayingOut();
    }
    if (m_layingOut) {
        (void)layOutShown(visibleRegion().boundingRect());
        if (m_layingOut) {
            if (partialHeight() + leftHeight(width()) != height())
                updateGeometry();
            return;
        }
    }
    if (laidOutHeight(width()) + leftHeight(width()) != height())
        updateGeometry();
}

void MessageTextView::startLayingOut()
{
    // The document lays out its start as its width changes, and the rest on a timer of its own in
    // ever longer stretches: the view lays it out instead, in slices it chooses.
    m_laidOutBlocks = 0;
    m_layingOut = !isLaidOut();
    if (m_layingOut) {
        document()->documentLayout()->installEventFilter(this);
        m_idleLayout.start(0, this);
    }
}

bool MessageTextView::isLaidOut() const
{
    // The blocks are laid out in order.
    return document()->lastBlock().layout()->lineCount() > 0;
}

int MessageTextView::laidOutBottom() const
{
    if (m_laidOutBlocks == 0)
        return 0;
    // Asking for a block laid out lays nothing out.
    const QTextBlock last = document()->findBlockByNumber(m_laidOutBlocks - 1);
    return int(std::ceil(document()->documentLayout()->blockBoundingRect(last).bottom()));
}

int MessageTextView::firstBlockNotLaidOut() const
{
    // The blocks are laid out from the first on: halving finds the first without lines.
    int low = m_laidOutBlocks;
    int high = document()->blockCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (document()->findBlockByNumber(middle).layout()->lineCount() > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void MessageTextView::layOutThrough(int y, QDeadlineTimer until)
{
    // The document lays out from where it stopped to the first of its check points (every couple
    // of thousand points down) past a thousand characters or so, each time a block after that is
    // asked for, and stops at a check point: drawing down to where it stopped lays out nothing
    // more.
    // A stretch takes about what the last one took: one begun with less time left than that would
    // end past the slice.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    while (m_layingOut) {
        m_laidOutBlocks = firstBlockNotLaidOut();
        if (m_laidOutBlocks >= document()->blockCount()) {
            finishLayout();
            break;
        }
        if (laidOutBottom() >= y && (until.hasExpired() || until.remainingTimeNSecs() < m_stretchNs))
            break;
        QElapsedTimer stretch;
        stretch.start();
        (void)layout->blockBoundingRect(document()->findBlockByNumber(m_laidOutBlocks));
        m_stretchNs = stretch.nsecsElapsed();
    }
}

bool MessageTextView::layOutShown(const QRect& shows)
{
    // What shows within a screen of the text laid out is laid out now, with a screen below it,
    // whatever that costs: it is drawn this turn. What shows further down (the scroll bar dragged
    // there, or a reader deep in the text as its width changed) waits for the slices to lay out
    // the text above it, from the next turn on: the window keeps answering meanwhile.
    m_laidOutBlocks = firstBlockNotLaidOut();
    const int ahead = qMax(shows.height(), 600);
    if (shows.top() > laidOutBottom() + ahead)
        return false;
    layOutThrough(shows.bottom() + ahead, QDeadlineTimer(0));
    return true;
}

void MessageTextView::finishLayout()
{
    if (!m_layingOut)
        return;
    // What is left is laid out now, if anything is.
    m_layingOut = false;
    m_idleLayout.stop();
    m_laidOutBlocks = 0;
    if (auto* layout = document()->documentLayout())
        layout->removeEventFilter(this);
    // The layouts were given an estimate meanwhile, and may keep it even where the view already
    // has the height: they are asked again. (A sideways view keeps the width of its document.)
    if (m_flow == Flow::wrapping)
        (void)laidOutHeight(width());
    updateGeometry();
}

int MessageTextView::partialHeight() const
{
    // The text laid out, and below it the rest at the height it is estimated to have here, in
    // proportion to its characters.
    const qreal laidOut = laidOutBottom();
    const QTextBlock next = document()->findBlockByNumber(m_laidOutBlocks);
    const qreal left = next.isValid() ? 1 - qreal(next.position()) / qMax(1, document()->characterCount()) : 0;
    if (m_flow == Flow::sideways) {
        // The rows of a table are alike: the rest is as tall for its characters as what is laid
        // out, or a line a row while nothing is.
        if (left >= 1)
            return int(std::ceil(m_lineHeight * document()->blockCount()));
        return int(std::ceil(laidOut / (1 - left)));
    }
    return int(std::ceil(laidOut + left * estimatedHeight(width())));
}

bool MessageTextView::eventFilter(QObject* watched, QEvent* event)
{
    // While the view lays its document out a slice at a time, the document's own timers wait.
    if (m_layingOut && event->type() == QEvent::Timer && watched == document()->documentLayout())
        return true;
    return QTextBrowser::eventFilter(watched, event);
}

QTextBlock MessageTextView::firstBlockReaching(qreal y) const
{
    // Found by halving the blocks, which lie top to bottom, asking only for their boxes (a cursor
    // or a hit test would lay out the lines of a block again).
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    int low = 0;
    // Only among the blocks laid out while the rest is still to lay out.
    int high = (m_layingOut ? qMax(1, m_laidOutBlocks) : document()->blockCount()) - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (layout->blockBoundingRect(document()->findBlockByNumber(middle)).bottom() < y)
            low = middle + 1;
        else
            high = middle;
    }
    return document()->findBlockByNumber(low);
}

void MessageTextView::paintEvent(QPaintEvent* event)
{
    QElapsedTimer drawing;
    drawing.start();
    const auto measured = qScopeGuard([this, &drawing] { m_drawingMs = double(drawing.nsecsElapsed()) / 1e6; });
    // A slice of idle building waits for a frame without drawing: with it, the turn would take
    // longer than a frame.
    if (m_rest)
        m_stepped.start();
    const QPoint scrolled = this->scrolled();
    const QRect exposed = event->rect().translated(scrolled);
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QTextBlock first = firstBlockReaching(exposed.top());
    // The blocks in view keep their shaped text once drawn: a document drops it after each layout
    // and each drawing, so every scroll step would shape the whole screen again, which for text
    // dense in marks costs tens of milliseconds. Blocks never drawn keep nothing.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (layout->blockBoundingRect(block).top() > exposed.bottom())
            break;
        block.layout()->setCacheEnabled(true);
    }
    QTextBrowser::paintEvent(event);
    if (!m_hasBars)
        return;
    // The bars of quotes, for the blocks in view only, each on its block's leading side.
    // The text's edges, outside any block's margins.
    // (While the rest is still to lay out, the width it is laid out at: asking for the frame's
    // box would lay all of it out.)
    const QRectF page = (m_layingOut ? QRectF(0, 0, document()->textWidth(), 0)
                                     : layout->frameBoundingRect(document()->rootFrame()))
                            .adjusted(document()->documentMargin(), 0, -document()->documentMargin(), 0);
    QPainter painter(viewport());
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > exposed.bottom())
            break;
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(barColourProperty))
            continue;
        const qreal left = block.textDirection() == Qt::RightToLeft ? page.right() - 3 : page.left();
        painter.fillRect(QRectF(left - scrolled.x(), box.top() - scrolled.y(), 3, box.height()),
                         format.property(barColourProperty).value<QColor>());
    }
}
