/*
 * Gives a toolbar's action buttons keyboard focus by Tab.
 */
#include "ToolBarTabStops.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

void makeToolBarTabStops(QToolBar* bar)
{
    const auto actions = bar->actions();
    for (QAction* action : actions) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        // Only NoFocus buttons change, so other policies are kept.
        if (button && button->focusPolicy() == Qt::NoFocus)
            button->setFocusPolicy(Qt::TabFocus);
    }
}
