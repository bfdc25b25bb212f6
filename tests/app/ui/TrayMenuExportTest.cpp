// The tray menu as a StatusNotifierItem host (KDE Plasma, GNOME's AppIndicator extension) reads it:
// over D-Bus, from the application's own exported com.canonical.dbusmenu object. The test plays the
// desktop: it owns org.kde.StatusNotifierWatcher on a private session bus, so Qt takes the D-Bus
// tray, lets the controller register its item, asks the item's menu for its layout and reads every
// label by the dbusmenu rules ('_' marks the access key, "__" is one '_').
//
// Runs under X11 (Xvfb) with the xcb platform: the offscreen platform has no D-Bus tray.

#include "StandInStatusNotifierWatcher.h"
#include "StatusItemController.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

using OverallStatus = AppStateManager::OverallStatus;

namespace {

const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

struct MenuEntry
{
    QString label;
    QString type;
};

// One node of GetLayout's (ia{sv}av) tree, children in order.
void readLayout(const QDBusArgument &argument, QList<MenuEntry> &entries, bool isRoot)
{
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    if (!isRoot)
        entries << MenuEntry{properties.value(QStringLiteral("label")).toString(),
                             properties.value(QStringLiteral("type")).toString()};
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries, false);
    }
    argument.endArray();
    argument.endStructure();
}

// What a dbusmenu host shows for a label: "__" is one underscore; any other underscore is not
// shown, and the first of those (unless last) makes the next character the access key.
struct Shown
{
    QString text;
    qsizetype accessKey = -1; // index into text
};

Shown hostShows(const QString &label)
{
    Shown shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) != QLatin1Char('_')) {
            shown.text += label.at(i);
            continue;
        }
        if (i + 1 < label.size() && label.at(i + 1) == QLatin1Char('_')) {
            shown.text += QLatin1Char('_');
            ++i;
            continue;
        }
        if (shown.accessKey < 0 && i + 1 < label.size())
            shown.accessKey = shown.text.size();
    }
    return shown;
}

StatusPage page(const QString &id, const QString &name)
{
    StatusPage page;
    page.id = id;
    page.name = name;
    page.status = StatusPage::StatusPageStatus::operational;
    return page;
}

Incident incident(const QString &id, const QString &title)
{
    Incident incident;
    incident.id = id;
    incident.title = title;
    incident.status = Incident::IncidentStatus::active;
    return incident;
}

} // namespace

class TrayMenuExportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandInStatusNotifierWatcher> m_watcher;

    // The labels of the exported menu, separators as "---", in the order the host lists them.
    QStringList exportedLabels(const QString &service)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        // Asynchronous: the menu answers from this thread's event loop.
        QDBusPendingCallWatcher pending(QDBusConnection::sessionBus().asyncCall(call));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 10000); }();
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
            qWarning() << "GetLayout failed:" << reply.errorName() << reply.errorMessage();
            return {};
        }
        QList<MenuEntry> entries;
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
        QStringList labels;
        for (const MenuEntry &entry : entries)
            labels << (entry.type == QLatin1String("separator") ? QStringLiteral("---") : entry.label);
        return labels;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs the xcb platform (run by CTest under Xvfb)");
        QVERIFY(QDBusConnection::sessionBus().isConnected());

        m_watcher = std::make_unique<StandInStatusNotifierWatcher>();
        QVERIFY(m_watcher->appear());

        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    }

    void cleanupTestCase() { m_watcher.reset(); }

    void everyEntryReadsAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a lone underscore") << "_";
        QTest::newRow("a lone ampersand") << "&";
        QTest::newRow("two ampersands") << "&&";
        QTest::newRow("two underscores") << "__";
        QTest::newRow("underscore before a letter") << "_x";
        QTest::newRow("ampersand before a letter") << "&x";
        QTest::newRow("ampersand at the end") << "R&";
        QTest::newRow("underscore at the end") << "build_";
        QTest::newRow("page with both") << "ops_eu & R&D";
        QTest::newRow("incident with a double ampersand") << "db_primary failover && more";
        QTest::newRow("three underscores then a letter") << "___a";
        QTest::newRow("underscore then ampersand") << "_&_&";
        QTest::newRow("plain words") << "Web";
        QTest::newRow("right to left") << "\u05e9\u05e8\u05ea_\u05d0 & \u05d1";
    }
    void everyEntryReadsAsTyped()
    {
        QFETCH(QString, name);
        StatusMenuModel::Snapshot snapshot;
        snapshot.overallStatus = OverallStatus::operational;
        snapshot.lastRefresh = start;
        snapshot.statusPages = {page(QStringLiteral("p1"), name)};
        snapshot.incidents = {incident(QStringLiteral("i1"), name)};

        m_watcher->forgetItems();
        StatusItemController controller([&snapshot] { return snapshot; });
        controller.setNow([] { return start.addSecs(120); });
        controller.setupMenuBar();
        QTRY_VERIFY(controller.trayIcon());
        // The menu goes to the desktop, not drawn by Qt.
        QVERIFY(controller.menu()->platformMenu());
        QTRY_VERIFY(!m_watcher->itemService().isEmpty());

        const QStringList labels = exportedLabels(m_watcher->itemService());
        const QStringList expected{"Operational", "Updated 2m ago", "---", name, "---", "Active Incidents", name, "---",
                                   "Refresh", "Open Dashboard", "Check for Updates\u2026", "---", "Quit"};
        QCOMPARE(labels.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (expected.at(i) == QLatin1String("---")) {
                QCOMPARE(labels.at(i), expected.at(i));
                continue;
            }
            Shown shown = hostShows(labels.at(i));
            // No visible character is marked as the access key: a host underlines it.
            if (shown.accessKey >= 0) {
                QVERIFY2(shown.text.at(shown.accessKey).category() == QChar::Other_Format,
                         qPrintable(QStringLiteral("label %1 underlines a visible character").arg(labels.at(i))));
                shown.text.remove(shown.accessKey, 1);
            }
            QCOMPARE(shown.text, expected.at(i));
        }
    }
};

QTEST_MAIN(TrayMenuExportTest)
#include "TrayMenuExportTest.moc"
