#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps the one dashboard window alive for the whole run: adopts it once it exists, turns its
// close button into minimising, and brings it back on request. Never owns the window.
class MainWindowLifecycleDelegate : public QObject
{
    Q_OBJECT

public:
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
    // The user asked for the app again (for example by clicking the tray icon): adopt, then
    // restore and raise the window. Always true.
    bool applicationShouldHandleReopen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);

    QPointer<QWidget> m_dashboardWindow;
};

// Brings the dashboard window forward: de-minimised, shown, raised and active. Without an
// installed delegate every normal top-level window is brought forward.
void openDashboardWindow();
