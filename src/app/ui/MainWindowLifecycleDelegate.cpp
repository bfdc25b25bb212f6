#include "MainWindowLifecycleDelegate.h"

#include "ActivationToken.h"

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
// active; the activation token, when there is one, is in place before that request.
void bringForward(QWidget *window, const QString &activationToken = {})
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (ActivationToken::isAcceptable(activationToken))
        qputenv(MainWindowLifecycleDelegate::activationTokenVariable(QGuiApplication::platformName()).constData(),
                activationToken.toLatin1());
    window->activateWindow();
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
    return platformName.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("DESKTOP_STARTUP_ID")
                                                                               : QByteArrayLiteral("XDG_ACTIVATION_TOKEN");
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
        bringForward(m_dashboardWindow, activationToken);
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
            bringForward(window);
        return;
    }
    for (QWidget *widget : windowsInOrder()) {
        if (canBeDashboard(widget))
            bringForward(widget);
    }
}
