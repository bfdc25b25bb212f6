#pragma once

#include "DocumentTextMap.h"

#include <QBasicTimer>
#include <QCursor>
#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTextBlock>
#include <QTextBrowser>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A read-only view of one document of a message: its text can be selected and copied, a click on
// a link only reports the link (linkActivated), and no resource is ever loaded. It has no frame,
// no margin and no background of its own, so it reads like a label.
//
// A flowing view wraps its text at its width and is as tall as the text at that width. A sideways
// view (a table) keeps its document at the document's own width and scrolls sideways when it is
// wider than the view, with the scroll indicators hidden; it is as tall as its document. A long
// document in either view is laid out at its width a slice at a time (after a resize, or a long
// table shown), what shows first.
class MessageTextView : public QTextBrowser
{
    Q_OBJECT

public:
    enum class Flow { wrapping, sideways };

    // The rest of a long document, not built yet. Building a long message whole costs far more
    // than the screen or so anyone sees of it first, and most of it is never scrolled to: a
    // flowing view builds the rest a part at a time, as it is about to show it. What needs more
    // of the text than is built (selecting all, moving by keyboard to a link further down) has
    // it built a slice per turn of the event loop while the window keeps answering, and acts
    // once it is there; a screen reader has it built the same way from the start, and hears
    // each part as it comes in.
    //
    // Once shown for a moment, a view also builds the rest a few milliseconds at a time while
    // the app is idle, so the scroll bar dragged to the end later finds it built.
    class Continuation
    {
    public:
        // Rough measures of a part of the text, for the view's height until all is built: its
        // blocks, their characters past a short line's worth (a block shorter than that is one
        // line), and the space above and below and the side margins of its blocks, summed.
        struct Measure
        {
            qreal blocks = 0;
            qreal characters = 0;
            qreal aboveAndBelow = 0;
            qreal besideLines = 0;

            Measure& operator+=(const Measure& other);
            Measure operator*(qreal share) const;
        };

        virtual ~Continuation() = default;
        // Appends the next part at `cursor` (the document's end), adding how the document differs
        // from the text to `edits`; returns whether anything is left. A part ends early once
        // `until` has passed, though never before it holds something: text dense to lay out costs
        // many times what prose does for its characters.
        virtual bool appendPart(QTextCursor& cursor, DocumentTextMap& edits, QDeadlineTimer until) = 0;
        // What is not built yet, and what is.
        virtual Measure left() const = 0;
        virtual Measure built() const = 0;
        // Once everything is built.
        virtual void finished(MessageTextView& view) = 0;
    };

    MessageTextView(Flow flow, QWidget* parent = nullptr);
    ~MessageTextView() override;

    // Shows `document` (taken over: it becomes this view's child). A sideways view lays it out at
    // `width`. `edits` tell how the document differs from the text (DocumentWriter::insert): what
    // it holds only to lay long text out is not part of the text, and what it leaves out is. A
    // flowing view builds what is left of it (`rest`) on demand.
    void showDocument(QTextDocument* document, qreal width = -1, DocumentTextMap edits = {},
                      std::unique_ptr<Continuation> rest = {});

    // Whether the whole document is built, and building the rest of it now, in one go (for
    // tests and tools: the app builds it in slices).
    bool isComplete() const { return !m_rest; }
    void complete();
    // Whether something waits for more of the text to be built (selecting all, Tab to a link
    // further down), and whether the view shows that it is working on it (it does once that
    // takes longer than a moment).
    bool isWaiting() const { return m_pending.has_value(); }
    bool showsBusy() const { return m_showsBusy; }
    // Builds the rest a slice per turn of the event loop from now on, while shown (a screen
    // reader reads the app).
    void buildForReader();
    // How long a turn builds for what waits, in milliseconds (0: a unit of the text a turn).
    void setWaitingSlice(int milliseconds) { m_waitingSlice = milliseconds; }
    // Builds on for a slice of time: what is built laid out at the view's width first, then parts
    // until `until`, their layout included, and at least one part however little time is left.
    // Asks the layouts again if the height changed. Returns whether anything is left to build or
    // lay out. A slice of the app's idle time, or of whatever builds the rest while the window
    // keeps answering; that may end it early, once `enough` holds.
    bool buildSlice(QDeadlineTimer until, const std::function<bool()>& enough = {});

    // The text shown, as copying all of it gives it: blocks and line breaks as "\n", without the
    // soft breaks and with what the document leaves out. The whole text: it builds what is left.
    QString shownText() const;
    // The shown text with where each of its characters is in the document, for a screen reader to
    // read it by character, word or line. The whole text: it builds what is left.
    const DocumentTextMap::Reading& reading() const;
    // The same of what is built so far: what a screen reader reads while the rest comes in.
    const DocumentTextMap::Reading& builtReading() const;

    // A link of the text: its document positions and the address it opens. Runs next to each
    // other that open one address are one link.
    using Link = DocumentTextMap::Link;
    using Links = DocumentTextMap::Links;
    // The links of the whole text, in order: it builds what is left.
    const Links& links() const;
    // The links of what is built so far, in order.
    const Links& builtLinks() const;
    // The link the keyboard is on (Tab selects it), or -1.
    int focusedLink() const;
    // The text of a link, as the message has it.
    QString linkText(int index) const;
    // Opens a link as a click on it does.
    void activateLink(int index);

    Flow flow() const { return m_flow; }
    // Whether the document is still being laid out at the view's width a slice at a time (after a
    // resize, or a long table shown).
    bool isLayingOut() const { return m_layingOut; }
    // How the document differs from the text, for what is built so far.
    const DocumentTextMap& textMap() const { return m_edits; }

    // Whether this view shows a part of a message that is long as a whole: then, however short the
    // part, it is laid out only at the width the layouts settle on, as a long document is.
    void setPartOfLongMessage(bool part) { m_partOfLongMessage = part; }

    // Blocks whose format holds this property get a bar at their leading edge (the left one, or the
    // right one of a block laid out right to left), 3 points wide, in the property's colour (a
    // quote).
    static constexpr int barColourProperty = QTextFormat::UserProperty + 1;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString& href);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A block's share of the height a wrapping view estimates: its characters, its side margins
    // and the space above and below it.
    struct BlockExtent
    {
        int characters = 0;
        float besideLines = 0;
        float aboveAndBelow = 0;
    };

    int documentHeight() const;
    // A sideways view's height: its document's, or while it is still laid out in slices, the
    // height laid out scaled to the whole.
    int sidewaysHeight() const;
    // A sideways document longer than this is laid out in slices.
    static constexpr int longSideways = 8000;
    // The height at `width`, from a layout of the whole document at that width (kept for the
    // latest few widths).
    int laidOutHeight(int width) const;
    // The height at `width` from the blocks' lengths alone, without laying anything out, scaled by
    // the ratio of a known height to its estimate when one is known.
    int estimatedHeight(int width) const;
    int roughHeight(int width) const;
    qreal roughHeight(const BlockExtent& block, int width) const;
    std::optional<int> knownHeight(int width) const;
    bool isSmall() const;
    // Lays the document out at the view's width once the layouts around it are done resizing it.
    void settle();
    // Lays the document out at its width from the start, a slice at a time, unless it is already.
    void startLayingOut();
    // Whether the document is laid out whole at its width.
    bool isLaidOut() const;
    // The first block not laid out at the view's width yet, and the bottom of those before it.
    int firstBlockNotLaidOut() const;
    int laidOutBottom() const;
    // Lays the document out at its width down to `y` whatever the time, and on until `until`;
    // once all is laid out, finishLayout.
    void layOutThrough(int y, QDeadlineTimer until);
    // Lays out what shows (`shows`, in the view) and a screen below it, if the text laid out
    // reaches near it; returns whether it did.
    bool layOutShown(const QRect& shows);
    // A slice of laying out while idle.
    void layOutSlice(QDeadlineTimer until);
    // Lays out what is left and gives the height it has.
    void finishLayout();
    // The height while laying out: laid out so far, and the rest estimated.
    int partialHeight() const;
    static QEvent::Type settleEvent();
    // The first block whose box reaches down to `y` or further.
    QTextBlock firstBlockReaching(qreal y) const;

    // The extents of the blocks from `first` on, and whether any has a bar.
    void measureBlocks(QTextBlock first);
    // The rough height at `width` of what is not built yet, in the proportion the built text's
    // height has to its rough height.
    int leftHeight(int width) const;
    qreal roughHeight(const Continuation::Measure& part, int width) const;
    // Builds on until the built text reaches `shows` and `ahead` more below it (points in the
    // view), or nothing is left.
    void buildThrough(int shows, int ahead);
    void appendPart(QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));
    // How long a turn of the event loop builds at most: a slice while idle, and past what shows
    // in a scroll step. Short enough that the turn, its drawing and the layouts around it fit in
    // a frame (of which a turn's own work should take no more than frameMs: the scroll view, the
    // event's delivery and the layouts take a couple of milliseconds more).
    static constexpr int frameMs = 12;
    static constexpr int idleSliceMs = 6;
    static constexpr int stepBuildMs = 8;
    // Whether there is time left before `until` for another part.
    bool hasTimeForAPart(QDeadlineTimer until) const;
    // Asks the layouts again if the height is no longer the one they gave.
    void remeasure();
    // Tells a screen reader which link the keyboard is on, once the focus has settled.
    void announceFocusedLink();
    // The link at `point` in the viewport, or -1.
    int linkAt(QPoint point) const;
    // How far the document is scrolled: the document point at the viewport's top left.
    QPoint scrolled() const;

    // Builds the rest (and lays it out at the view's width) a slice per turn of the event loop
    // until `ready` holds (or all is built and laid out), then does `act`; at once when it holds
    // already. A later request takes the place of one still waiting.
    void whenBuilt(std::function<bool()> ready, std::function<void()> act);
    // Whether some of the text is still to build, or to lay out at the view's width: what needs
    // all of it (selecting all) waits for that.
    bool isUnfinished() const { return m_rest || m_layingOut; }
    void selectAllOnceBuilt();
    void dropPending();
    // A slice of building for what waits, and the action once it may go.
    void buildForPending();
    void showBusy(bool busy);
    // Whether a link starts at or after the document position `from` in what is built.
    bool linkBuiltFrom(int from) const;
    // Brings the text read up to date with a part added at the document position `from` (the end
    // before it), and tells a screen reader what came in, and of the links from `linksBefore` on.
    void takeInPart(int from, size_t linksBefore);
    // Moves the keyboard to the next or the previous link, or out of the text past the last one.
    bool moveThroughLinks(bool next);
    // Puts the caret and the selection back where they were before a part went in.
    void keepSelection(int anchor, int position);

    Flow m_flow;
    DocumentTextMap m_edits;
    mutable std::optional<DocumentTextMap::Reading> m_reading;
    // The text of what is built, while the rest is still to come in (see takeInPart).
    QString m_builtText;
    bool m_partOfLongMessage = false;
    std::optional<int> m_releasedOn; // the link under a mouse button being released
    bool m_hasBars = false; // some block has barColourProperty
    bool m_settling = false; // settle() is on its way
    mutable std::vector<std::pair<int, int>> m_heights; // (width, height) of the latest widths laid out
    // One a block, in blocks of them: an array copied whole as it doubles would cost a part of a
    // message of many short blocks several milliseconds.
    std::deque<BlockExtent> m_extents;
    // The rough height at a width of the blocks before `blocks`, for the latest few widths asked.
    struct RoughSum
    {
        int width = 0;
        size_t blocks = 0;
        qreal height = 0;
    };
    mutable std::vector<RoughSum> m_roughSums;
    qreal m_lineHeight = 0;
    qreal m_characterWidth = 0;
    std::unique_ptr<Continuation> m_rest;
    // The share of a part's time that putting its text in takes, the rest being its layout.
    double m_insertShare = 0.5;
    qint64 m_partNs = 0; // how long the last part took, its layout included
    QBasicTimer m_idleBuild; // builds the rest a slice at a time while the app is idle

    // What waits for more of the text: when it may go, and what it does then.
    struct Pending
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::optional<Pending> m_pending;
    int m_waitingSlice = 8;
    QBasicTimer m_busyDelay; // shows the view busy once waiting lasts longer than a moment
    bool m_showsBusy = false;
    bool m_hadCursor = false; // the viewport's own cursor before it showed busy
    QCursor m_cursorBefore;
    QElapsedTimer m_stepped;  // since a scroll step last built, or the text was last drawn
    double m_drawingMs = 0;   // what drawing took last
    // Laying the document out at a new width a slice at a time, and the blocks laid out so far.
    bool m_layingOut = false;
    int m_laidOutBlocks = 0;
    qint64 m_stretchNs = 0; // how long the document took to lay out its last stretch
    QBasicTimer m_idleLayout;
};
