// The application's state as main() leaves it at Quit: a child of the application object, on the
// application's allocator, a refresh just ended and the release of the lists it replaced still
// queued. The application object goes first, with its event loop; the state goes with it. Run in a
// child process (this program with "--child"), since the application object is the process's.
#include "AppStateManager.h"

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "StatusPageAPI.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

class DiscardingSink : public NotificationSink
{
public:
    void post(const LocalNotification &) override {}
};

// Runs a refresh in a loop that ends the moment the refresh does, as the application's loop ends
// at Quit: the release, posted at low priority, is still queued.
void refreshAndStopAtOnce(AppStateManager &state)
{
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<> task, bool *done, QEventLoop *loop) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
        loop->quit();
    }(state.refresh(), &done, &loop);
    if (!done)
        loop.exec();
}

int child(int argc, char *argv[])
{
    FakeService fake;
    const QJsonObject list{{"data", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Web"}, {"status", "operational"}}}}};
    fake.on("GET", "/user/api/v1/status-pages", FakeService::Reply::json(list));
    fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json(QJsonObject{{"data", QJsonArray{}}}));
    fake.on("GET", "/user/api/v1/maintenances", FakeService::Reply::json(QJsonObject{{"data", QJsonArray{}}}));
    fake.on("GET", "/user/api/status-pages/status", FakeService::Reply::json("{}", 404));

    // Everything belongs to the application object, as in the application.
    auto *app = new QCoreApplication(argc, argv);
    auto *keys = new InMemoryKeyStore(QStringLiteral("key"), app);
    auto *api = new StatusPageAPI(fake.origin(), keys, app);
    auto *reachability = new ReachabilityWatch(app);
    DiscardingSink sink;
    auto *state = new AppStateManager(api, keys, &sink, reachability, app);
    // The first release is delivered; the second is still queued when the application goes.
    refreshAndStopAtOnce(*state);
    QCoreApplication::sendPostedEvents(state);
    refreshAndStopAtOnce(*state);
    if (state->statusPages().size() != 1) {
        std::fprintf(stderr, "the refresh did not read the account\n");
        return 1;
    }
    // Qt's network thread hands the last connection back on its own, after the reply has
    // finished; deleting the application within microseconds of that races Qt's teardown of the
    // thread, which then leaves that connection's objects to the leak checker now and then on a
    // loaded machine. A person quits long after the last request: so does this run. The main
    // thread only waits; the release stays queued.
    QThread::msleep(500);
    delete app; // and the state with it
    std::printf("ended\n");
    return 0;
}

} // namespace

class QuitWithReleaseQueuedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Nothing is started once the event loop is gone: no timer ("Timers can only be used with
    // threads started with QThread", and a timer left for the leak checker), and the process ends
    // cleanly with the allocator's own threads still running.
    void quittingWithAReleaseQueuedStartsNothing()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        QVERIFY(child.waitForFinished(60'000));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(!errors.contains("imer"), errors.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, errors.constData());
        QCOMPARE(child.readAllStandardOutput(), QByteArray("ended\n"));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    QuitWithReleaseQueuedTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QuitWithReleaseQueuedTest.moc"
