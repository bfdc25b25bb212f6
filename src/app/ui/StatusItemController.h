#pragma once

#include "LocalNotification.h"
#include "StatusMenuModel.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QSystemTrayIcon;
class QTimer;
class TrayHostWatch;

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

    // Draws icon, tooltip and menu, starts the timestamp timer and looks for a tray. Once only.
    // The tray icon itself is made only once the desktop has a tray to take it (at once, or when
    // a panel starts later): until then Qt is never asked about a tray, as its first answer is
    // final for the whole run.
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

    // The tray icon: null until the desktop has a tray.
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    // What looks for a tray; null before setupMenuBar().
    TrayHostWatch *trayHostWatch() const { return m_hostWatch; }
    QMenu *menu() const { return m_menu; }
    // The icon and tooltip drawn last, whether or not a tray shows them.
    QIcon icon() const { return m_icon; }
    QString toolTip() const { return m_toolTip; }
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
    // The desktop has a tray: makes the icon, hands it the menu and shows it.
    void createTrayIcon();
    // Shows the icon once Qt sees the tray too.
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
    TrayHostWatch *m_hostWatch = nullptr;
    bool m_setUp = false;
    QIcon m_icon;
    QString m_toolTip;
    QString m_currentSymbol;
};
