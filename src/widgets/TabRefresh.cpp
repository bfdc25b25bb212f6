#include "TabRefresh.h"

#include "SymbolIcon.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>

TabRefresh::TabRefresh(QWidget* tab, std::function<void()> reload)
    : QObject(tab)
    , m_reload(std::move(reload))
    , m_action(new QAction(SymbolIcon::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh"), this))
{
    m_action->setObjectName(QStringLiteral("refresh"));
    m_action->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(m_action, &QAction::triggered, this, [this] { m_reload(); });
    tab->installEventFilter(this);
}

QToolButton* TabRefresh::makeButton(QWidget* parent) const
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(m_action);
    button->setAutoRaise(true);
    button->setAccessibleName(m_action->text());
    return button;
}

bool TabRefresh::eventFilter(QObject* watched, QEvent* event)
{
    // Key events climb from the focused widget through its parents, so the tab sees F5 pressed
    // anywhere inside it. Accepting the shortcut override keeps the window's shortcut from taking
    // the key; the key press that follows then reloads.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Refresh)) {
            key->accept();
            if (event->type() == QEvent::KeyPress)
                m_reload();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
