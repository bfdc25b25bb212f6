#include "StatusItemController.h"

#include "Clock.h"
#include "MainWindowLifecycleDelegate.h"
#include "MarqueeText.h"
#include "NotificationCenter.h"
#include "PlainLabel.h"
#include "SymbolIcon.h"
#include "TrayHostWatch.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>

namespace {

// Service text as a menu entry, shown as typed whichever way the desktop shows the menu, with no
// letter underlined as an access key. Line breaks have no place in one line, and a tab would split
// off a fake shortcut column.
//
// A menu that Qt draws itself (XEmbed trays) reads "&x" as an access key and "&&" as one '&'.
// A menu handed to the desktop over D-Bus (StatusNotifierItem trays) is read by other rules: '_'
// marks the access key and "__" is one '_', while '&' is an ordinary character. Qt's export
// changes only the first '&' of the text into '_' and escapes nothing else, so there underscores
// are doubled and every '&' stays single; and a text that holds an '&' gets an '&' of its own in
// front, which Qt's export turns into the marker, pointing at a word joiner: the access key is
// then an invisible character and every '&' of the text reads as typed.
QString menuText(const QString &fullText, bool exportedOverDBus)
{
    // A menu lays out its entries whole each time it opens, here or in the tray's host: a name as
    // long as a message is cut to more than any screen shows, and what draws nothing is left out.
    const QString text = MarqueeText::boundedWhole(fullText);
    QString result;
    result.reserve(text.size() * 2 + 2);
    bool hasAmpersand = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) {
            hasAmpersand = true;
            result += exportedOverDBus ? QStringLiteral("&") : QStringLiteral("&&");
        } else if (c == QLatin1Char('_') && exportedOverDBus) {
            result += QStringLiteral("__");
        } else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            result += QLatin1Char(' ');
        } else {
            result += c;
        }
    }
    if (exportedOverDBus && hasAmpersand)
        result.prepend(QStringLiteral("&\u2060"));
    return result;
}

// The tray shows a one-colour glyph on the desktop's panel, whose colour the app cannot know: it
// need not match the app's own light or dark theme (a light app under a dark top bar). A middle
// grey stands out at 3:1 or more from light panels and from dark ones alike.
QColor trayGlyphColor()
{
    return QColor(0x80, 0x80, 0x80);
}

} // namespace

StatusItemController::StatusItemController(SnapshotSource snapshot, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_now([] { return Clock::now(); }),
      m_timestampTimer(new QTimer(this)), m_trayPoll(new QTimer(this))
{
    m_timestampTimer->setInterval(std::chrono::seconds(10));
    connect(m_timestampTimer, &QTimer::timeout, this, &StatusItemController::updateMenuBar);
    // How often to look again for a tray host, and for Qt to see the one found.
    m_trayPoll->setInterval(std::chrono::seconds(5));
    connect(m_trayPoll, &QTimer::timeout, this, &StatusItemController::showIconWhenTrayAvailable);
}

StatusItemController::~StatusItemController()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (m_trayIcon)
        m_trayIcon->hide();
    delete m_menu;
}

void StatusItemController::setupMenuBar()
{
    if (m_setUp)
        return;
    m_setUp = true;
    updateMenuBar();

    m_hostWatch = new TrayHostWatch(this);
    m_hostWatch->setPollInterval(std::chrono::milliseconds(m_trayPoll->interval()));
    connect(m_hostWatch, &TrayHostWatch::hostFound, this, &StatusItemController::createTrayIcon);
    m_hostWatch->start();

    m_timestampTimer->start();

    // Redraw the icon when the desktop switches between light and dark.
    qApp->installEventFilter(this);
}

void StatusItemController::setTimestampInterval(std::chrono::milliseconds interval)
{
    m_timestampTimer->setInterval(interval);
}

void StatusItemController::setTrayPollInterval(std::chrono::milliseconds interval)
{
    m_trayPoll->setInterval(interval);
    if (m_hostWatch)
        m_hostWatch->setPollInterval(interval);
}

void StatusItemController::createTrayIcon()
{
    if (m_trayIcon)
        return;
    // Made here, once a tray exists, so that Qt's one look for a D-Bus tray finds it. Qt's D-Bus
    // item registers again by itself whenever the watcher comes back (a panel restart).
    m_trayIcon = new QSystemTrayIcon(this);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            QTimer::singleShot(0, this, &StatusItemController::reopenRequested);
    });
    // The menu is built anew for the tray: one the desktop shows over D-Bus reads its labels by
    // other rules than one Qt draws.
    updateMenuBar();
    showIconWhenTrayAvailable();
}

void StatusItemController::showIconWhenTrayAvailable()
{
    if (!m_trayIcon || m_trayIcon->isVisible())
        return;
    // Showing the icon where Qt sees no tray makes it print warnings and shows nothing; the host
    // found may still be starting up.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon->show();
        m_trayPoll->stop();
        return;
    }
    if (!m_trayPoll->isActive())
        m_trayPoll->start();
}

void StatusItemController::scheduleUpdate()
{
    QTimer::singleShot(0, this, &StatusItemController::updateMenuBar);
}

void StatusItemController::updateMenuBar()
{
    if (!m_setUp)
        return;
    const StatusMenuModel::Content content = StatusMenuModel::contentFor(m_snapshot(), m_now());

    m_currentSymbol = content.symbol;
    const qreal ratio = qApp->devicePixelRatio();
    // A pixmap-backed icon: some tray hosts cannot render icons drawn by an engine.
    m_icon = QIcon(SymbolIcon::pixmap(content.symbol, 32, trayGlyphColor(), ratio));
    m_toolTip = content.toolTip;
    if (m_trayIcon) {
        m_trayIcon->setIcon(m_icon);
        m_trayIcon->setToolTip(m_toolTip);
    }

    QMenu *old = m_menu;
    m_menu = buildMenu(content);
    if (old)
        retireMenu(old);
    Q_EMIT menuRebuilt();
}

QMenu *StatusItemController::buildMenu(const StatusMenuModel::Content &content)
{
    // The tray does not own its menu; this controller does.
    auto *menu = new QMenu;
    menu->setToolTipsVisible(true);
    // Hand over the menu before filling it: some tray hosts keep showing the previous menu
    // otherwise.
    if (m_trayIcon)
        m_trayIcon->setContextMenu(menu);
    // A tray that shows the menu itself takes it over D-Bus through a platform menu.
    const bool exportedOverDBus = menu->platformMenu() != nullptr;

    // Each entry is made whole before it goes in: a menu that is exported sends the desktop every
    // change of an entry it holds (its icon encoded anew each time), so setting up entries already
    // in the menu cost several messages an entry.
    QList<QAction *> actions;
    actions.reserve(content.entries.size());
    for (const StatusMenuModel::Entry &entry : content.entries) {
        auto *action = new QAction(menu);
        actions.append(action);
        if (entry.separator) {
            action->setSeparator(true);
            continue;
        }
        action->setText(menuText(entry.title, exportedOverDBus));
        action->setEnabled(entry.enabled);
        if (!entry.shortcutKey.isEmpty())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.shortcutKey));
        if (entry.command == StatusMenuModel::Command::openStatusPage) {
            action->setIcon(SymbolIcon::statusDotIcon(entry.dotColor));
            action->setIconVisibleInMenu(true);
            action->setToolTip(plainToolTip(entry.toolTip));
            action->setData(entry.pageId);
            const QString pageId = entry.pageId;
            connect(action, &QAction::triggered, this, [this, pageId] { chooseStatusPage(pageId); });
        } else if (entry.command != StatusMenuModel::Command::none) {
            const StatusMenuModel::Command which = entry.command;
            connect(action, &QAction::triggered, this, [this, which] { runCommand(which); });
        }
    }
    menu->addActions(actions);
    return menu;
}

void StatusItemController::retireMenu(QMenu *menu)
{
    // Never delete a menu while it is open or while one of its actions is being handled.
    if (menu->isVisible())
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    else
        menu->deleteLater();
}

void StatusItemController::chooseStatusPage(const QString &pageId)
{
    QTimer::singleShot(0, this, [pageId] {
        NotificationCenter::defaultCenter()->postOpenStatusPage(pageId);
        openDashboardWindow();
    });
}

void StatusItemController::runCommand(StatusMenuModel::Command command)
{
    QTimer::singleShot(0, this, [this, command] {
        switch (command) {
        case StatusMenuModel::Command::refresh: Q_EMIT refreshRequested(); break;
        case StatusMenuModel::Command::openDashboard: Q_EMIT openDashboardRequested(); break;
        case StatusMenuModel::Command::checkForUpdates: Q_EMIT checkForUpdatesRequested(); break;
        case StatusMenuModel::Command::quit: Q_EMIT quitRequested(); break;
        case StatusMenuModel::Command::openStatusPage:
        case StatusMenuModel::Command::none: break;
        }
    });
}

QString StatusItemController::balloonBody(const LocalNotification &notification)
{
    return notification.text();
}

void StatusItemController::showNotification(const LocalNotification &notification)
{
    if (!m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Some trays draw the balloon with a label that guesses the text format: service text that
    // looks like markup is handed over as escaped rich text so it reads as typed.
    QString body = balloonBody(notification);
    if (Qt::mightBeRichText(body))
        body = Qt::convertFromPlainText(body, Qt::WhiteSpaceNormal);
    m_trayIcon->showMessage(notification.title, body, QSystemTrayIcon::Information);
}

bool StatusItemController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        scheduleUpdate();
    return QObject::eventFilter(watched, event);
}
