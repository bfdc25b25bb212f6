#include "ReadingOrder.h"

#include <QChildEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QWidget>

namespace {

// The alignment a label or field was given by its screen, and the one shown for it, so that
// applying again keeps the first and a new alignment set since is taken as the screen's.
constexpr char givenAlignment[] = "readingOrderGivenAlignment";
constexpr char shownAlignment[] = "readingOrderShownAlignment";

template<typename Text>
void alignToLayout(Text* text)
{
    const Qt::Alignment current = text->alignment();
    Qt::Alignment given = current;
    const QVariant shown = text->property(shownAlignment);
    if (shown.isValid() && Qt::Alignment(shown.toInt()) == current)
        given = Qt::Alignment(text->property(givenAlignment).toInt());
    if (given.testFlag(Qt::AlignAbsolute))
        return;
    // Qt resolves "left" by the direction of the text's own letters; the layout's direction
    // decides here, as it does for the rows the lists paint.
    const Qt::Alignment visual = QStyle::visualAlignment(text->layoutDirection(), given);
    text->setProperty(givenAlignment, int(given));
    text->setProperty(shownAlignment, int(visual));
    if (visual != current)
        text->setAlignment(visual);
}

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void laidOut(const QLayout* layout, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            out << widget;
        else if (const QLayout* inner = item->layout())
            laidOut(inner, out);
    }
}

class Walk
{
public:
    explicit Walk(bool alignTexts)
        : m_alignTexts(alignTexts)
    {
    }

    QList<QWidget*> stops;

    // `parent`'s children in reading order. Stops are collected only where `collect` holds: what
    // a stop holds (a list's rows, a button's own labels) is the stop's.
    void children(QWidget* parent, bool collect)
    {
        const QList<QWidget*> all = ReadingOrder::children(parent);
        for (QWidget* widget : all)
            visit(widget, collect);
    }

private:
    void visit(QWidget* widget, bool collect)
    {
        if (widget->isWindow())
            return; // a sheet or a menu of the screen reads on its own
        if (m_alignTexts) {
            if (auto* label = qobject_cast<QLabel*>(widget))
                alignToLayout(label);
            else if (auto* field = qobject_cast<QLineEdit*>(widget))
                alignToLayout(field);
        }
        if (collect) {
            // A compound widget (a date picker, a calendar) walks its own parts behind its focus
            // proxy; any other stop (a list, a field, a button) handles what lies inside it,
            // except that a scrolling area is followed by what it shows. (A scrolling area's
            // viewport has the area itself as its proxy.)
            if (QWidget* proxy = widget->focusProxy(); proxy && widget->isAncestorOf(proxy)) {
                if (takesTab(proxy))
                    stops << widget;
                collect = false;
            } else if (takesTab(widget)) {
                stops << widget;
                collect = qobject_cast<QScrollArea*>(widget) != nullptr;
            }
        }
        if (collect || m_alignTexts)
            children(widget, collect);
    }

    bool m_alignTexts;
};

// Applies the order of a screen again once a part of it has made new children, after they are
// made: once for all that one turn of the event loop makes.
class Follower : public QObject
{
public:
    Follower(QWidget* root, QWidget* part)
        : QObject(part)
        , m_root(root)
    {
        part->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()
            && !m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    if (m_root)
                        ReadingOrder::apply(m_root);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_root;
    bool m_pending = false;
};

} // namespace

QList<QWidget*> ReadingOrder::children(const QWidget* parent)
{
    QList<QWidget*> ordered;
    if (const QLayout* layout = parent->layout())
        laidOut(layout, ordered);
    const QSet<QWidget*> placed(ordered.cbegin(), ordered.cend());
    const QObjectList all = parent->children();
    for (QObject* child : all) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !placed.contains(widget))
            ordered << widget;
    }
    return ordered;
}

QList<QWidget*> ReadingOrder::stops(QWidget* root)
{
    Walk walk(false);
    if (root)
        walk.children(root, true);
    return walk.stops;
}

void ReadingOrder::apply(QWidget* root)
{
    if (!root)
        return;
    Walk walk(true);
    walk.children(root, true);
    for (qsizetype i = 1; i < walk.stops.size(); ++i)
        QWidget::setTabOrder(walk.stops.at(i - 1), walk.stops.at(i));
}

void ReadingOrder::follow(QWidget* root, QWidget* part)
{
    new Follower(root, part);
}
