#pragma once

#include <QObject>

#include <functional>

class QAction;
class QToolButton;
class QWidget;

// "Refresh" for a list tab, the desktop's stand-in for pulling a list down: one action (the
// "arrow.clockwise" symbol, "Refresh (F5)" as its tip) and F5 while the focus is inside the tab.
// The tab claims F5 before the window's own refresh shortcut sees it, so the key reloads the tab
// the user is in, and the window's F5 keeps working everywhere else.
class TabRefresh : public QObject
{
    Q_OBJECT

public:
    TabRefresh(QWidget* tab, std::function<void()> reload);

    QAction* action() const { return m_action; }
    // An icon-only button for the action, named for screen readers, for a tab's own toolbar row.
    QToolButton* makeButton(QWidget* parent) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_reload;
    QAction* m_action;
};
