#pragma once

#include <QObject>

#include <chrono>

class QDBusServiceWatcher;
class QTimer;

// Tells when the desktop has a tray that can take the status item, without asking Qt: Qt decides
// once per process, the first time a tray icon is made or asked about, whether a D-Bus tray exists,
// and keeps that answer for the whole run. Asking before a panel has started would leave the item
// without a tray for good, so nothing may ask Qt until this has found a host.
//
// A host is a StatusNotifierWatcher on the session bus that reports a registered host (KDE,
// GNOME's AppIndicator extension, most Wayland panels), or, on X11 only, an owner of the screen's
// _NET_SYSTEM_TRAY_S<n> selection (an XEmbed tray). It looks at once, again whenever a watcher
// appears on the bus, and on a slow timer (a watcher whose host registers later, an XEmbed tray
// starting, which announces itself to no one who is not already docked).
class TrayHostWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);
    ~TrayHostWatch() override;

    // Starts looking. Once a host is found, stops looking and emits hostFound() once.
    void start();
    bool isHostFound() const { return m_found; }
    // How many looks have ended without a host, their D-Bus answers included.
    int looksWithoutHost() const { return m_looksWithoutHost; }

    // Tests: how often to look again while there is no host (5 s).
    void setPollInterval(std::chrono::milliseconds interval);

    // Whether an XEmbed tray owns this X display's tray selection. False on any other platform.
    static bool hasXEmbedTray();

Q_SIGNALS:
    void hostFound();
    // One look has ended without a host (its D-Bus answer included).
    void lookedWithoutHost();

private:
    void look();
    void onWatcherAnswer(bool hostRegistered);
    void setFound();
    void endLookWithoutHost();

    QTimer *m_poll = nullptr;
    QDBusServiceWatcher *m_busWatcher = nullptr;
    bool m_started = false;
    bool m_found = false;
    int m_looksWithoutHost = 0;
};
