#include "SentrelApp.h"

#include "AboutStatusPageView.h"
#include "AppIcon.h"
#include "AppStateManager.h"
#include "DashboardView.h"
#include "MainWindowLifecycleDelegate.h"
#include "StatusItemController.h"
#include "UpdateController.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>

SentrelApp::SentrelApp(AppStateManager *state, QObject *parent) : QObject(parent)
{
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(AppIcon::icon());

    // The shared state is made first: everything below reads it.
    m_state = state ? state : AppStateManager::shared();

    m_delegate = new MainWindowLifecycleDelegate(this);
    m_delegate->install();

    m_window = createMainWindow();
    installApplicationMenu(m_window.get());
    m_window->show();

    // The launch task runs on the next turn, after the delegate has adopted the window.
    QTimer::singleShot(0, this, &SentrelApp::launch);
}

SentrelApp::~SentrelApp()
{
    // The tray goes first so nothing redraws from a state that is going away.
    delete m_statusItem;
    m_statusItem = nullptr;
    if (m_state)
        m_state->setNotificationFallback({});
}

void SentrelApp::launch()
{
    setupMenuBar();
    m_state->startPolling();
    // Started, not awaited: the first refresh runs on a later turn.
    m_state->refreshNow();
}

void SentrelApp::setupMenuBar()
{
    AppStateManager *state = m_state;
    m_statusItem = new StatusItemController([state] { return StatusMenuModel::Snapshot::of(*state); }, this);

    m_updates = UpdateController::createForApplication(this);
    m_updates->startUpdater();

    connect(m_statusItem, &StatusItemController::refreshRequested, m_state, &AppStateManager::refreshNow);
    connect(m_statusItem, &StatusItemController::openDashboardRequested, this, [] { openDashboardWindow(); });
    connect(m_statusItem, &StatusItemController::reopenRequested, m_delegate,
            [delegate = m_delegate] { delegate->applicationShouldHandleReopen(); });
    connect(m_statusItem, &StatusItemController::checkForUpdatesRequested, m_updates,
            &UpdateController::checkForUpdates);
    connect(m_statusItem, &StatusItemController::quitRequested, this, &SentrelApp::quitApp);

    m_statusItem->setupMenuBar();
    // Every published change redraws the tray once, after the change has been stored.
    connect(m_state, &AppStateManager::changed, m_statusItem, &StatusItemController::scheduleUpdate);

    // Without a desktop notification service, new incidents appear as a tray balloon.
    QPointer<StatusItemController> item = m_statusItem;
    m_state->setNotificationFallback([item](const LocalNotification &notification) {
        if (item)
            item->showNotification(notification);
    });
}

void SentrelApp::installApplicationMenu(QMainWindow *window)
{
    // Also the way to quit where the desktop shows no tray icon.
    QMenu *menu = window->menuBar()->addMenu(QStringLiteral("Sentrel"));
    QAction *about = menu->addAction(QStringLiteral("About Orvanta"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &SentrelApp::showAbout);
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Quit"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, this, &SentrelApp::quitApp);
}

void SentrelApp::showAbout()
{
    openDashboardWindow();
    AboutStatusPageView::present(m_window.get());
}

void SentrelApp::reopen(const QString &activationToken)
{
    m_delegate->applicationShouldHandleReopen(activationToken);
}

void SentrelApp::quitApp()
{
    // quit() first asks every window to close, and the dashboard answers a close by minimising,
    // so it would never end the app.
    QCoreApplication::exit(0);
}

std::unique_ptr<QMainWindow> SentrelApp::createMainWindow()
{
    return std::make_unique<DashboardView>(m_state);
}
