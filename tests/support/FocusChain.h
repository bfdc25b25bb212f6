#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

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

// Whether `a` comes before `b` on screen in a left-to-right layout: above it, or level with it
// and to its left.
inline bool visuallyBefore(const QWidget* a, const QWidget* b)
{
    const QRect ra(a->mapToGlobal(QPoint(0, 0)), a->size());
    const QRect rb(b->mapToGlobal(QPoint(0, 0)), b->size());
    if (ra.bottom() < rb.top())
        return true;
    if (rb.bottom() < ra.top())
        return false;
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

} // namespace FocusChain
