#pragma once

#include "LocalNotification.h"
#include "StatusMenuModel.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QDBusServiceWatcher;
class QSystemTrayIcon;
class QTimer;

// The tray item: an icon for the overall status, its tooltip and its menu, all rebuilt from a
// fresh snapshot after every state change and every 10 seconds (so "Updated 2m ago" stays
// current). Commands are announced as signals on a later event-loop turn, never from inside the
// menu action that was chosen, so whatever they do may rebuild the menu safely.
class StatusItemController : public QObject
{
    Q_OBJECT

public:
    using SnapshotSource = std::function<StatusMenuModel::Snapshot()>;
    using NowSource = std::function<QDateTime()>;

    explicit StatusItemController(SnapshotSource snapshot, QObject *parent = nullptr);
    ~StatusItemController() override;

    // Creates the tray icon, draws it and starts the timestamp timer. Once only. The icon is
    // shown once the desktop has a tray: at once, or when one appears later.
    void setupMenuBar();
    // Rebuilds icon, tooltip and menu now. Does nothing before setupMenuBar().
    void updateMenuBar();

    // A published property changed: rebuild on the next event-loop turn, so the rebuild sees the
    // stored value. Each call leads to one rebuild.
    void scheduleUpdate();

    // Tests: the timer's period (10 s) and the source of "now" (the shared clock).
    void setTimestampInterval(std::chrono::milliseconds interval);
    void setNow(NowSource now) { m_now = std::move(now); }
    // Tests: how often to look for a tray while there is none (5 s).
    void setTrayPollInterval(std::chrono::milliseconds interval);

    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *menu() const { return m_menu; }
    // The symbol currently shown.
    QString currentSymbol() const { return m_currentSymbol; }

    // Shows a new-item notification as a balloon at the tray icon: where the desktop has no
    // notification service.
    void showNotification(const LocalNotification &notification);
    // The balloon's text: the subtitle (the item's title) above the body, as plain text.
    static QString balloonBody(const LocalNotification &notification);

Q_SIGNALS:
    void refreshRequested();
    void openDashboardRequested();
    void checkForUpdatesRequested();
    void quitRequested();
    // The tray icon was clicked (not for its menu): the user wants the app.
    void reopenRequested();
    // Emitted after every rebuild.
    void menuRebuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the icon if the desktop now has a tray; until then keeps watching for one.
    void showIconWhenTrayAvailable();
    void chooseStatusPage(const QString &pageId);
    void runCommand(StatusMenuModel::Command command);
    QMenu *buildMenu(const StatusMenuModel::Content &content);
    void retireMenu(QMenu *menu);

    SnapshotSource m_snapshot;
    NowSource m_now;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QPointer<QMenu> m_menu;
    QTimer *m_timestampTimer = nullptr;
    QTimer *m_trayPoll = nullptr;
    QDBusServiceWatcher *m_trayWatcher = nullptr;
    QString m_currentSymbol;
};
