#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Keeps the one dashboard window alive for the whole run: adopts it once it exists, turns its
// close button into minimising (or hiding, where a minimised window cannot be brought back), and
// brings it back on request. Never owns the window.
class MainWindowLifecycleDelegate : public QObject
{
    Q_OBJECT

public:
    // What the close button does to the dashboard window. Either way the window and everything in
    // it stay alive.
    enum class CloseAction {
        // Where the app can undo it on request (X11): the window stays in the taskbar.
        minimise,
        // Where no request un-minimises a window (Wayland, and desktops without a taskbar there):
        // a minimised window could be lost for good, a hidden one is shown again on request.
        hide,
    };
    Q_ENUM(CloseAction)

    // The close action for a Qt platform plugin name ("xcb", "wayland", "wayland-egl", ...).
    static CloseAction closeActionFor(const QString &platformName);
    // The environment variable through which the platform plugin takes a launcher's activation
    // token: DESKTOP_STARTUP_ID on X11, XDG_ACTIVATION_TOKEN elsewhere (read when a window asks to
    // be activated).
    static QByteArray activationTokenVariable(const QString &platformName);
    // Whether the platform reads that variable only when the application starts (X11): a later
    // token is then handed to the window itself, never put in the environment.
    static bool takesTokenOnlyAtStart(const QString &platformName);

    // What asks the platform to activate a window; QWidget::activateWindow() unless set. Tests
    // look at what the platform is given at that moment.
    using Activation = std::function<void(QWidget *window)>;
    void setActivation(Activation activation) { m_activation = std::move(activation); }
    const Activation &activation() const { return m_activation; }

    explicit MainWindowLifecycleDelegate(QObject *parent = nullptr);
    ~MainWindowLifecycleDelegate() override;

    // Makes this the application's delegate: adopts a window on the event-loop turn after this
    // call and again whenever the application becomes active. One delegate at a time.
    void install();
    // The installed delegate, if any.
    static MainWindowLifecycleDelegate *installed();

    // The adopted window, or null.
    QWidget *dashboardWindow() const { return m_dashboardWindow; }

    // Adopts the first normal top-level window, unless a live one is held already.
    void attachDashboardWindow();
    // attachDashboardWindow() on a later event-loop turn.
    void scheduleDashboardWindowAttach();
    // The user asked for the app again (for example by clicking the tray icon or launching it
    // again): adopt, then restore and raise the window. A launcher's activation token, when given,
    // is handed to the platform before the window asks to be activated, so a desktop that
    // prevents focus stealing lets it come forward, and is used for that request only: it is not
    // left in the environment for programs started later. A token not in a launcher's shape is
    // left out. Always true.
    bool applicationShouldHandleReopen(const QString &activationToken = {});

    // This platform's close action, unless set.
    CloseAction closeAction() const;
    void setCloseAction(CloseAction action) { m_closeAction = action; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);

    QPointer<QWidget> m_dashboardWindow;
    std::optional<CloseAction> m_closeAction;
    Activation m_activation;
};

// Brings the dashboard window forward: de-minimised, shown, raised and active. Without an
// installed delegate every normal top-level window is brought forward.
void openDashboardWindow();
