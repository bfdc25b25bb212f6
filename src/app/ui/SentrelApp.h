#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <memory>

class AppStateManager;
class MainWindowLifecycleDelegate;
class StatusItemController;
class UpdateController;

// The application: creates the shared state, installs the window delegate, makes the one window
// and, on the next event-loop turn, sets up the tray item, starts polling and starts the first
// refresh. It keeps running with the window minimised; only Quit ends it. Create it once, after
// the QApplication.
class SentrelApp : public QObject
{
    Q_OBJECT

public:
    // Runs on the shared application state; tests hand in their own.
    explicit SentrelApp(AppStateManager *state = nullptr, QObject *parent = nullptr);
    ~SentrelApp() override;

    QMainWindow *mainWindow() const { return m_window.get(); }
    MainWindowLifecycleDelegate *windowDelegate() const { return m_delegate; }
    StatusItemController *statusItem() const { return m_statusItem; }
    UpdateController *updateController() const { return m_updates; }

    // "About Orvanta": the About sheet over the window.
    void showAbout();
    // "Quit": ends the application.
    void quitApp();
    // The app was launched again: its window shows and comes to the front, as on reopening, with
    // the later launch's activation token (may be empty).
    void reopen(const QString &activationToken = {});

private:
    void launch();
    void setupMenuBar();
    void installApplicationMenu(QMainWindow *window);
    // The one place that makes the window.
    std::unique_ptr<QMainWindow> createMainWindow();

    AppStateManager *m_state = nullptr;
    MainWindowLifecycleDelegate *m_delegate = nullptr;
    std::unique_ptr<QMainWindow> m_window;
    StatusItemController *m_statusItem = nullptr;
    UpdateController *m_updates = nullptr;
};
