#include "MainWindowLifecycleDelegate.h"

#include "ActivationToken.h"
#include "X11StartupNotification.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<MainWindowLifecycleDelegate> g_installed;

// A window that can be the dashboard: a plain top-level window, not a menu, dialog or tooltip.
bool canBeDashboard(const QWidget *widget)
{
    return widget && widget->isWindow() && widget->windowType() == Qt::Window && !qobject_cast<const QMenu *>(widget);
}

// Top-level widgets in the order their windows were created; ones never shown come last.
QList<QWidget *> windowsInOrder()
{
    QList<QWidget *> ordered;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        for (QWidget *widget : widgets) {
            if (widget->windowHandle() == window && !ordered.contains(widget))
                ordered.append(widget);
        }
    }
    for (QWidget *widget : widgets) {
        if (!ordered.contains(widget))
            ordered.append(widget);
    }
    return ordered;
}

// Shown (it may have been hidden by the close button), de-minimised, raised and asked to become
// active by `activate`. A launcher's activation token, when there is one, is handed to the
// platform for that request only: on X11 the window is marked with it, elsewhere it is in the
// environment while the window asks and taken out right after, so no program started later (the
// browser a link opens) inherits a token that is no longer good.
void bringForward(QWidget *window, const QString &activationToken,
                  const MainWindowLifecycleDelegate::Activation &activate)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    const QString platform = QGuiApplication::platformName();
    const bool withToken = ActivationToken::isAcceptable(activationToken);
    const bool inEnvironment = withToken && !MainWindowLifecycleDelegate::takesTokenOnlyAtStart(platform);
    const QByteArray variable = MainWindowLifecycleDelegate::activationTokenVariable(platform);
    if (withToken && !inEnvironment)
        X11StartupNotification::handOver(window, activationToken.toLatin1());
    if (inEnvironment)
        qputenv(variable.constData(), activationToken.toLatin1());
    if (activate)
        activate(window);
    else
        window->activateWindow();
    if (inEnvironment)
        qunsetenv(variable.constData());
}

} // namespace

MainWindowLifecycleDelegate::MainWindowLifecycleDelegate(QObject *parent) : QObject(parent) { }

MainWindowLifecycleDelegate::CloseAction MainWindowLifecycleDelegate::closeActionFor(const QString &platformName)
{
    return platformName.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive) ? CloseAction::hide
                                                                                   : CloseAction::minimise;
}

QByteArray MainWindowLifecycleDelegate::activationTokenVariable(const QString &platformName)
{
    return takesTokenOnlyAtStart(platformName) ? QByteArrayLiteral("DESKTOP_STARTUP_ID")
                                               : QByteArrayLiteral("XDG_ACTIVATION_TOKEN");
}

bool MainWindowLifecycleDelegate::takesTokenOnlyAtStart(const QString &platformName)
{
    return platformName.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0;
}

MainWindowLifecycleDelegate::CloseAction MainWindowLifecycleDelegate::closeAction() const
{
    return m_closeAction.value_or(closeActionFor(QGuiApplication::platformName()));
}

MainWindowLifecycleDelegate::~MainWindowLifecycleDelegate()
{
    if (m_dashboardWindow)
        m_dashboardWindow->removeEventFilter(this);
}

void MainWindowLifecycleDelegate::install()
{
    g_installed = this;
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &MainWindowLifecycleDelegate::onApplicationStateChanged, Qt::UniqueConnection);
    scheduleDashboardWindowAttach();
}

MainWindowLifecycleDelegate *MainWindowLifecycleDelegate::installed()
{
    return g_installed;
}

void MainWindowLifecycleDelegate::attachDashboardWindow()
{
    if (m_dashboardWindow)
        return;
    for (QWidget *widget : windowsInOrder()) {
        if (canBeDashboard(widget)) {
            m_dashboardWindow = widget;
            widget->installEventFilter(this);
            return;
        }
    }
}

void MainWindowLifecycleDelegate::scheduleDashboardWindowAttach()
{
    QTimer::singleShot(0, this, &MainWindowLifecycleDelegate::attachDashboardWindow);
}

bool MainWindowLifecycleDelegate::applicationShouldHandleReopen(const QString &activationToken)
{
    attachDashboardWindow();
    if (m_dashboardWindow)
        bringForward(m_dashboardWindow, activationToken, m_activation);
    return true;
}

bool MainWindowLifecycleDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Closing would end the dashboard and its state; minimise or hide instead. Quitting goes
    // through Quit.
    if (event->type() == QEvent::Close && watched == m_dashboardWindow) {
        event->ignore();
        if (closeAction() == CloseAction::hide)
            m_dashboardWindow->hide();
        else
            m_dashboardWindow->showMinimized();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowLifecycleDelegate::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        attachDashboardWindow();
}

void openDashboardWindow()
{
    if (MainWindowLifecycleDelegate *delegate = MainWindowLifecycleDelegate::installed()) {
        delegate->attachDashboardWindow();
        if (QWidget *window = delegate->dashboardWindow())
            bringForward(window, {}, delegate->activation());
        return;
    }
    for (QWidget *widget : windowsInOrder()) {
        if (canBeDashboard(widget))
            bringForward(widget, {}, {});
    }
}
