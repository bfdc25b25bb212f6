#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <utility>

// The order in which Tab and Shift+Tab walk a shown window, as a keyboard user meets it.
namespace FocusChain {

// The widgets that take the focus on each press of `key` (Tab or Backtab) from `start`, until the
// focus comes back to `start` or `limit` presses are made.
inline QList<QWidget*> walk(QWidget* start, Qt::Key key, int limit = 64)
{
    QList<QWidget*> order;
    start->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (int i = 0; i < limit; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        QTest::keyClick(focused, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* next = QApplication::focusWidget();
        if (!next || next == start)
            break;
        order.append(next);
    }
    return order;
}

// The scrolling areas that `widget` lies in, innermost first.
inline QList<const QScrollArea*> scrollAreasAround(const QWidget* widget)
{
    QList<const QScrollArea*> areas;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget()
            && area->widget()->isAncestorOf(widget))
            areas << area;
    }
    return areas;
}

// Where `a` and `b` lie as their screen is laid out, whichever part of a scrolling area Tab has
// scrolled into view: each in the content of the innermost scrolling area around both (or in the
// window), a widget inside a further area by the place of that area.
inline std::pair<QRect, QRect> laidOutPlaces(const QWidget* a, const QWidget* b)
{
    const QList<const QScrollArea*> aroundA = scrollAreasAround(a);
    const QList<const QScrollArea*> aroundB = scrollAreasAround(b);
    const QScrollArea* common = nullptr;
    for (const QScrollArea* area : aroundA) {
        if (aroundB.contains(area)) {
            common = area;
            break;
        }
    }
    const QWidget* frame = common ? common->widget() : a->window();
    const auto place = [frame, common](const QWidget* widget, const QList<const QScrollArea*>& around) {
        const QWidget* shown = widget;
        for (const QScrollArea* area : around) {
            if (area == common)
                break;
            shown = area;
        }
        return QRect(shown->mapTo(frame, QPoint(0, 0)), shown->size());
    };
    return {place(a, aroundA), place(b, aroundB)};
}

// Whether `a` comes before `b` in reading order on screen: above it, or level with it and nearer
// the leading side (the left in a left-to-right layout, the right in a mirrored one).
inline bool visuallyBefore(const QWidget* a, const QWidget* b)
{
    const auto [ra, rb] = laidOutPlaces(a, b);
    if (ra.bottom() < rb.top())
        return true;
    if (rb.bottom() < ra.top())
        return false;
    if (a->window()->layoutDirection() == Qt::RightToLeft)
        return ra.right() > rb.right();
    return ra.left() < rb.left();
}

// The Tab order from `start` round to `start`, with `start` first; each entry a widget whose
// order the test names.
inline QList<QWidget*> cycle(QWidget* start, Qt::Key key = Qt::Key_Tab)
{
    QList<QWidget*> order{start};
    order += walk(start, key);
    return order;
}

// Whether a Tab cycle walks the screen in reading order: started at the widget that comes first
// on screen, each next widget comes after the one before it. A widget that keeps the focus for a
// press or two (a time field, whose Tab goes from its hours to its minutes) counts once.
inline bool inVisualOrder(QList<QWidget*> cycle)
{
    cycle.erase(std::unique(cycle.begin(), cycle.end()), cycle.end());
    if (cycle.size() > 1 && cycle.constFirst() == cycle.constLast())
        cycle.removeLast();
    if (cycle.size() < 2)
        return true;
    qsizetype first = 0;
    for (qsizetype i = 1; i < cycle.size(); ++i)
        if (visuallyBefore(cycle.at(i), cycle.at(first)))
            first = i;
    std::rotate(cycle.begin(), cycle.begin() + first, cycle.end());
    for (qsizetype i = 1; i < cycle.size(); ++i)
        if (!visuallyBefore(cycle.at(i - 1), cycle.at(i)))
            return false;
    return true;
}

// The widgets of a cycle by object name (or class), for a readable failure.
inline QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* widget : widgets)
        out << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                               : widget->objectName());
    return out;
}

// What is wrong with how Tab and Shift+Tab walk the window from `start`: Tab must meet `stop`
// exactly once a round and, with `visualOrder`, go in the screen's reading order; Shift+Tab must
// meet the same widgets in the opposite order. Empty when nothing is.
inline QString walkFault(QWidget* start, QWidget* stop, bool visualOrder = true)
{
    const QList<QWidget*> forward = cycle(start, Qt::Key_Tab);
    const QString shown = names(forward).join(u' ');
    if (forward.count(stop) != 1)
        return QStringLiteral("Tab meets the widget %1 times a round: %2").arg(forward.count(stop)).arg(shown);
    if (visualOrder && !inVisualOrder(forward))
        return QStringLiteral("Tab leaves the reading order: %1").arg(shown);
    QList<QWidget*> backward = cycle(start, Qt::Key_Backtab);
    std::reverse(backward.begin() + 1, backward.end());
    if (backward != forward)
        return QStringLiteral("Shift+Tab does not walk back the way Tab came: %1 against %2")
            .arg(names(backward).join(u' '), shown);
    return {};
}

// What is wrong with how `list` takes the keys: Tab walks through it once, in reading order both
// ways; focus that comes by Tab makes its first row current and Down the next. Then Return is
// pressed on that row, and the caller checks that it opened. Empty when nothing is.
inline QString listKeysFault(QAbstractItemView* list)
{
    if (const QString fault = walkFault(list, list); !fault.isEmpty())
        return fault;
    list->clearFocus();
    list->selectionModel()->clear();
    list->setFocus(Qt::TabFocusReason);
    if (list->currentIndex().row() != 0)
        return QStringLiteral("Tab into the list makes row %1 current, not the first").arg(list->currentIndex().row());
    QTest::keyClick(list, Qt::Key_Down);
    if (list->currentIndex().row() != 1)
        return QStringLiteral("Down from the first row makes row %1 current, not the second").arg(list->currentIndex().row());
    QTest::keyClick(list, Qt::Key_Return);
    return {};
}

} // namespace FocusChain
