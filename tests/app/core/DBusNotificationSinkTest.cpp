/*
 * Tests a sink that sends local notifications to a desktop notification server over D-Bus. A fake
 * server object is exported on its own named connection to the session bus and records every
 * Notify call. The sink under test uses the default session bus connection, so each post reaches
 * the fake over the bus and arrives asynchronously. Each test first starts the fake with a
 * capability list, and cleanup releases the service name after every test. The body-text rule is
 * checked directly as a static function over data rows.
 */
#include "DBusNotificationSink.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <memory>

namespace {

// One recorded Notify call with every argument except the actions list, which the fake ignores.
struct NotifyCall
{
    QString appName;
    uint replacesId;
    QString appIcon;
    QString summary;
    QString body;
    QVariantMap hints;
    int expireTimeout;
};

// Stands in for the desktop's notification server on the test's private session bus.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList capabilities{QStringLiteral("body")};
    QList<NotifyCall> calls;
    // First id handed out for a fresh notification. The replacement test expects the first post to
    // get 7.
    uint nextId = 7;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        Q_UNUSED(actions);
        calls.append({appName, replacesId, appIcon, summary, body, hints, expireTimeout});
        // A nonzero replacesId is returned as it is, so a replaced notification keeps its id.
        // Otherwise a new id is taken: 7, then 8, and so on.
        return replacesId != 0 ? replacesId : nextId++;
    }
};

// Builds an incident notification whose identifier is "incident-" plus id, so equal ids give equal
// identifiers. The data map carries the type and the id.
LocalNotification incident(const QString &id, const QString &title, const QString &body)
{
    return {QStringLiteral("incident-") + id, QStringLiteral("New Incident"), title, body,
            {{QStringLiteral("type"), QStringLiteral("incident")}, {QStringLiteral("id"), id}}};
}

} // namespace

class DBusNotificationSinkTest : public QObject
{
    Q_OBJECT

private:
    // A separate named connection, so the fake's service is owned by a different bus client than
    // the sink's sessionBus() connection.
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
    std::unique_ptr<FakeNotificationServer> server;

    // Must run before the sink posts. Registering the service name fails while it is still owned,
    // which is why cleanup unregisters it.
    void startServer(QStringList capabilities)
    {
        server = std::make_unique<FakeNotificationServer>();
        server->capabilities = std::move(capabilities);
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), server.get(),
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(serverBus.isConnected()); }

    // Runs after every test. It frees the service name for the next startServer and leaves no
    // server behind for the fallback test.
    void cleanup()
    {
        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        server.reset();
    }

    void subtitleLeadsTheBody()
    {
        startServer({QStringLiteral("body")});
        DBusNotificationSink sink(QDBusConnection::sessionBus());
        int fallbackCalls = 0;
        sink.setFallback([&fallbackCalls](const LocalNotification &) { ++fallbackCalls; });
        sink.post(incident(QStringLiteral("42"), QStringLiteral("API down"), QStringLiteral("Errors <b>rising</b> & more")));

        // QTRY polls because the call crosses the bus asynchronously. A count of 1 also shows that
        // the capability query did not turn into a Notify.
        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 1, 2000);
        QCOMPARE(fallbackCalls, 0);
        const NotifyCall call = server->calls.constFirst();
        QCOMPARE(call.appName, QStringLiteral("Sentrel"));
        QCOMPARE(call.summary, QStringLiteral("New Incident"));
        // Without body-markup in the capabilities, the text goes through unescaped: subtitle, a
        // newline, then the body.
        QCOMPARE(call.body, QStringLiteral("API down\nErrors <b>rising</b> & more"));
        // A first post replaces nothing, and -1 leaves the expiry to the server.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.expireTimeout, -1);
        QCOMPARE(call.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    }

    void theNotificationCarriesTheApplicationId()
    {
        // The desktop entry and the icon are installed under this id: the server shows the
        // notification with Sentrel's name and icon through them.
        startServer({QStringLiteral("body")});
        DBusNotificationSink sink(QDBusConnection::sessionBus());
        sink.post(incident(QStringLiteral("42"), QStringLiteral("API down"), QString()));

        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 1, 2000);
        const NotifyCall call = server->calls.constFirst();
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(SENTREL_TEST_APP_ID));
        QCOMPARE(call.appIcon, QStringLiteral(SENTREL_TEST_APP_ID));
    }

    void serverRenderingMarkupGetsEscapedText()
    {
        // Advertising body-markup makes the server render HTML. The sink must then escape <, >, &
        // and the quote, as the expected body shows.
        startServer({QStringLiteral("body"), QStringLiteral("body-markup")});
        DBusNotificationSink sink(QDBusConnection::sessionBus());
        sink.post(incident(QStringLiteral("42"), QStringLiteral("<i>API</i>"), QStringLiteral("<img src=\"file:///x\"> & co")));

        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 1, 2000);
        QCOMPARE(server->calls.constFirst().body,
                 QStringLiteral("&lt;i&gt;API&lt;/i&gt;\n&lt;img src=&quot;file:///x&quot;&gt; &amp; co"));
    }

    void sameIdentifierReplacesTheShownNotification()
    {
        startServer({QStringLiteral("body")});
        DBusNotificationSink sink(QDBusConnection::sessionBus());
        sink.post(incident(QStringLiteral("42"), QStringLiteral("API down"), QStringLiteral("first")));
        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 1, 2000);
        sink.post(incident(QStringLiteral("43"), QStringLiteral("DB down"), QStringLiteral("other")));
        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 2, 2000);
        sink.post(incident(QStringLiteral("42"), QStringLiteral("API down"), QStringLiteral("again")));
        QTRY_COMPARE_WITH_TIMEOUT(server->calls.size(), 3, 2000);

        QCOMPARE(server->calls.at(1).replacesId, 0u);
        // Traced: incident 42 got id 7 and incident 43 got id 8. The second post of 42 therefore
        // asks to replace 7, while 43 replaced nothing.
        QCOMPARE(server->calls.at(2).replacesId, 7u);
    }

    void withoutServiceTheFallbackShowsIt()
    {
        // The test's private bus can start nothing, so no desktop's notification server stands in.
        const QStringList activatable = QDBusConnection::sessionBus().interface()->activatableServiceNames();
        // Guards the test: if the bus could activate a server on demand, the post could reach it
        // and the fallback would never run.
        QVERIFY(!activatable.contains(QStringLiteral("org.freedesktop.Notifications")));
        DBusNotificationSink sink(QDBusConnection::sessionBus());
        QList<LocalNotification> shown;
        sink.setFallback([&shown](const LocalNotification &n) { shown.append(n); });

        const LocalNotification n = incident(QStringLiteral("42"), QStringLiteral("API down"), QString());
        sink.post(n);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 2000);
        QCOMPARE(shown.constFirst(), n);
    }

    void bodyText_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("subtitle then body on its own line") << "Title" << "Body" << "Title\nBody";
        QTest::newRow("empty body leaves the subtitle alone") << "Title" << "" << "Title";
        QTest::newRow("no subtitle leaves the body alone") << "" << "Body" << "Body";
        // A notification server lays out all it is sent.
        const qsizetype longest = LocalNotification::longestText;
        // "Title\n" takes 6 code units and the x's fill the remaining longest − 6, so the kept
        // text is exactly longest units before the ellipsis is appended.
        QTest::newRow("a message as long as a post-mortem is cut")
            << "Title" << QString(100000, u'x') << QStringLiteral("Title\n") + QString(longest - 6, u'x') + QChar(0x2026);
        // The emoji is a surrogate pair that starts at unit longest − 1. Cutting at longest would
        // keep half of it, so the cut falls before it, leaving longest − 1 a's plus the ellipsis.
        QTest::newRow("the cut never splits a character")
            << "" << QString(longest - 1, u'a') + QStringLiteral("\U0001F525 fire") << QString(longest - 1, u'a') + QChar(0x2026);
        // Exactly longest units is within the limit, so no cut and no ellipsis.
        QTest::newRow("a text just as long as the longest is whole")
            << "" << QString(longest, u'z') << QString(longest, u'z');
    }

    void bodyText()
    {
        QFETCH(QString, subtitle);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // Only the subtitle and body fields feed the result here. The identifier, title and data
        // map are left empty.
        QCOMPARE(DBusNotificationSink::bodyText({QString(), QString(), subtitle, body, {}}, false), expected);
    }
};

QTEST_GUILESS_MAIN(DBusNotificationSinkTest)
#include "DBusNotificationSinkTest.moc"
