/*
 * Tests an update checker that fetches an RSS appcast over the network, picks the item with the
 * highest numeric version and compares it with the version the controller was built with. The
 * helpers build feed bodies, register them on a local FakeService, point a controller at that
 * server and block until the check's coroutine ends. Feed parsing and version comparison are
 * tested as static calls on plain strings. The other tests run whole checks against scripted
 * replies: redirects, error statuses, a silent server and refused addresses. The last ones use the
 * user-facing path, where checkForUpdates does nothing until startUpdater and each result goes to
 * a presenter or a message box.
 */
#include "UrlRecorder.h"
#include "FakeService.h"
#include "UpdateController.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using Kind = UpdateController::CheckResult::Kind;

namespace {

// Builds an RSS 2.0 channel with one item per (version, link) pair, kept in the given order so the
// newest can sit anywhere; each version goes into both the title and the namespaced
// shortVersionString element. Values are pasted in unescaped, so they must already be valid XML
// text.
QByteArray feed(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QByteArray xml = R"(<?xml version="1.0"?><rss version="2.0" xmlns:app="https://sentrel.app/xml/appcast"><channel>)"
                     "<title>Sentrel</title>";
    for (const auto &[version, link] : items)
        xml += QByteArray("<item><title>Sentrel ") + version + "</title><app:shortVersionString>" + version
               + "</app:shortVersionString><link>" + link + "</link></item>";
    return xml + "</channel></rss>";
}

// Every GET to path gets body with the given status and an RSS content type; the failure tests
// also pass 404 and 503 bodies through it.
void serve(FakeService &server, const QByteArray &path, QByteArray body, int status = 200)
{
    server.on("GET", path, FakeService::Reply::raw(std::move(body), status, "application/rss+xml"));
}

// Keeps the server's scheme, host and port and swaps only the path, so a redirect target built
// here lands on the same origin as that server object.
QUrl feedUrl(const FakeService &server, const QString &path)
{
    QUrl url = server.origin();
    url.setPath(path);
    return url;
}

// QCoro::waitFor keeps processing events while it blocks, so the check's network replies still
// arrive and the coroutine can finish.
UpdateController::CheckResult runCheck(UpdateController &controller)
{
    return QCoro::waitFor(controller.check());
}

} // namespace

class UpdateControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the sign of compareVersions(a, b), and the test also checks that the swapped
    // pair gives the negated sign. For example "1.10" against "1.9" compares 10 with 9 and gives
    // 1, where a plain string comparison would rank "1.9" higher.
    void versionsCompareNumerically_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.10 is newer than 1.9") << "1.10" << "1.9" << 1;
        QTest::newRow("missing parts count as zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("a later patch is newer") << "0.1.0" << "0.1.1" << -1;
        QTest::newRow("a major version outweighs the rest") << "2" << "1.99.99" << 1;
    }
    void versionsCompareNumerically()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(UpdateController::compareVersions(a, b), order);
        QCOMPARE(UpdateController::compareVersions(b, a), -order);
    }

    void theFeedNamesItsNewestRelease_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QUrl>("page");
        QTest::newRow("the highest version wins, wherever it stands")
            << feed({{"1.2.0", "https://sentrel.app/r/1.2.0"}, {"1.10.0", "https://sentrel.app/r/1.10.0"},
                     {"1.9.3", "https://sentrel.app/r/1.9.3"}})
            << "1.10.0" << QUrl("https://sentrel.app/r/1.10.0");
        // This feed has no namespace and carries both a build number (812) and a display version
        // (2.1); expecting 2.1 shows that the display version is the one taken.
        QTest::newRow("the display version beats the build number")
            << QByteArray(R"(<rss><channel><item><version>812</version><shortVersionString>2.1</shortVersionString>)"
                          R"(<link>https://sentrel.app/r/2.1</link></item></channel></rss>)")
            << "2.1" << QUrl("https://sentrel.app/r/2.1");
        // The version is read from an attribute of the enclosure, and because the item has no link
        // element, the expected page is an empty URL.
        QTest::newRow("versions given on the enclosure count")
            << QByteArray(R"(<rss xmlns:a="urn:x"><channel><item><enclosure url="https://sentrel.app/x" )"
                          R"(a:shortVersionString="3.0.1" length="0"/></item></channel></rss>)")
            << "3.0.1" << QUrl();
        // A file URL as the link keeps the item and its version, but leaves pageUrl empty.
        QTest::newRow("a page that is not a web address is dropped")
            << feed({{"1.3", "file:///etc/passwd"}}) << "1.3" << QUrl();
        // If "9.0-beta" were read leniently as 9.0 it would win; the expected 1.4 shows that the
        // whole item is skipped.
        QTest::newRow("an item whose version is not numeric is skipped")
            << feed({{"9.0-beta", "https://sentrel.app/b"}, {"1.4", "https://sentrel.app/r/1.4"}}) << "1.4"
            << QUrl("https://sentrel.app/r/1.4");
    }
    void theFeedNamesItsNewestRelease()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, version);
        QFETCH(QUrl, page);
        QString error;
        // On failure the result is empty and the reason is written to error, which QVERIFY2
        // prints.
        const auto release = UpdateController::parseFeed(xml, &error);
        QVERIFY2(release, qPrintable(error));
        QCOMPARE(release->version, version);
        QCOMPARE(release->pageUrl, page);
    }

    void aFeedWithoutReleasesIsAnError_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        // Unparsable input, whether broken XML or no XML at all, gives one message; a well-formed
        // feed with no item gives a different one.
        QTest::newRow("broken XML") << QByteArray("<rss><channel><item>") << "The update feed could not be read.";
        QTest::newRow("not XML at all") << QByteArray("{\"version\": \"9\"}") << "The update feed could not be read.";
        QTest::newRow("no item") << QByteArray("<rss><channel/></rss>") << "The update feed lists no version.";
    }
    void aFeedWithoutReleasesIsAnError()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QString actual;
        QVERIFY(!UpdateController::parseFeed(xml, &actual));
        QCOMPARE(actual, error);
    }

    void aNewerReleaseIsReportedWithItsPage()
    {
        FakeService server;
        // The running version is 0.1.0 and the feed's newest is 0.2.0, so the result names 0.2.0
        // and that item's own link.
        serve(server, "/appcast.xml", feed({{"0.1.0", "https://sentrel.app/r/0.1.0"}, {"0.2.0", "https://sentrel.app/r/0.2.0"}}));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "0.1.0");
        const auto result = runCheck(controller);
        QCOMPARE(result.kind, Kind::updateAvailable);
        QCOMPARE(result.latest.version, QStringLiteral("0.2.0"));
        QCOMPARE(result.latest.pageUrl, QUrl("https://sentrel.app/r/0.2.0"));
    }

    void theSameOrAnOlderReleaseIsUpToDate()
    {
        FakeService server;
        // Running "1.0" against a newest "1.0.0" compares as equal under the
        // missing-parts-are-zero rule, so no update is offered.
        serve(server, "/appcast.xml", feed({{"0.9", "https://sentrel.app/r/0.9"}, {"1.0.0", "https://sentrel.app/r/1.0.0"}}));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        QCOMPARE(runCheck(controller).kind, Kind::upToDate);
    }

    void theCheckSendsNoCredentials()
    {
        FakeService server;
        serve(server, "/appcast.xml", feed({{"1.0", "https://sentrel.app/r/1.0"}}));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        runCheck(controller);
        // The check makes exactly one request, and it carries none of the usual credential
        // headers.
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-API-Key"));
        QVERIFY(!request.hasHeader("Cookie"));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // A non-2xx status is reported with its number; a 200 whose body is not a feed gets the
        // parse error instead.
        QTest::newRow("missing feed") << 404 << QByteArray("nope") << "The update server answered with status 404.";
        QTest::newRow("server error") << 503 << QByteArray() << "The update server answered with status 503.";
        QTest::newRow("not a feed") << 200 << QByteArray("<html><body>hi") << "The update feed could not be read.";
    }
    void failuresAreReported()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        FakeService server;
        serve(server, "/appcast.xml", body, status);
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        const auto result = runCheck(controller);
        QCOMPARE(result.kind, Kind::failed);
        QCOMPARE(result.error, error);
    }

    void aRedirectToAnotherOriginIsNotFollowed()
    {
        FakeService server;
        FakeService elsewhere(QStringLiteral("127.0.0.2"));
        serve(elsewhere, "/appcast.xml", feed({{"9.0", "https://sentrel.app/r/9.0"}}));
        const QUrl target = feedUrl(elsewhere, "/appcast.xml");
        server.on("GET", "/appcast.xml", FakeService::Reply::redirect(target, 302));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        const auto result = runCheck(controller);
        QCOMPARE(result.kind, Kind::failed);
        QCOMPARE(result.error, QStringLiteral("The update server redirected the check to another address."));
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    void aRedirectLoopIsToldApartFromARefusedRedirect()
    {
        FakeService server;
        // The server redirects to itself, which stays on the same origin, so the check must end
        // with the separate too-many-redirects message.
        server.on("GET", "/appcast.xml", FakeService::Reply::redirect(feedUrl(server, "/appcast.xml"), 302));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        const auto result = runCheck(controller);
        QCOMPARE(result.kind, Kind::failed);
        QCOMPARE(result.error, QStringLiteral("The update server redirected the check too many times."));
    }

    void aRedirectWithinTheOriginIsFollowed()
    {
        FakeService server;
        serve(server, "/v2/appcast.xml", feed({{"1.1", "https://sentrel.app/r/1.1"}}));
        // A 301 to another path on the same server is followed, and the 1.1 found there beats the
        // running 1.0.
        server.on("GET", "/appcast.xml", FakeService::Reply::redirect(feedUrl(server, "/v2/appcast.xml"), 301));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        QCOMPARE(runCheck(controller).kind, Kind::updateAvailable);
    }

    void aServerThatNeverAnswersTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        UpdateController controller(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(silent.serverPort())), "1.0");
        controller.setTimeout(std::chrono::milliseconds(200));
        const auto result = runCheck(controller);
        QCOMPARE(result.kind, Kind::failed);
        QCOMPARE(result.error, QStringLiteral("The update server did not answer in time."));
    }

    void onlyASecureFeedIsRead_data()
    {
        QTest::addColumn<QUrl>("feedUrl");
        // Plain http to a remote host, a file URL and an empty URL are all refused; isReady right
        // after check() shows that the refusal happens before any request is sent.
        QTest::newRow("plain http off this machine") << QUrl("http://sentrel.app/appcast.xml");
        QTest::newRow("a local file") << QUrl("file:///tmp/appcast.xml");
        QTest::newRow("no address") << QUrl();
    }
    void onlyASecureFeedIsRead()
    {
        QFETCH(QUrl, feedUrl);
        UpdateController controller(feedUrl, "1.0");
        auto task = controller.check();
        QVERIFY2(task.isReady(), "refused before anything is sent");
        const auto result = QCoro::waitFor(std::move(task));
        QCOMPARE(result.kind, Kind::failed);
        QCOMPARE(result.error, QStringLiteral("The update feed address is not a secure (https) address."));
    }

    void aCheckRunsOnlyOnceStartedAndOneAtATime()
    {
        FakeService server;
        serve(server, "/appcast.xml", feed({{"1.0", "https://sentrel.app/r/1.0"}}));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        QList<UpdateController::CheckResult> shown;
        controller.setPresenter([&shown](const UpdateController::CheckResult &result) { shown.append(result); });

        // Before startUpdater, checkForUpdates starts nothing. After it, two calls in a row still
        // give one result and one request, so a call made while a check is running is dropped.
        controller.checkForUpdates();
        QVERIFY(!controller.isChecking());

        controller.startUpdater();
        controller.checkForUpdates();
        controller.checkForUpdates();
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, Kind::upToDate);
        QCOMPARE(server.requestCount(), 1);
    }

    void aControllerGoneMidCheckShowsNothing()
    {
        FakeService server;
        // The reply is held back for 300 ms. The controller is destroyed once the request has
        // arrived, and waiting 400 ms, past the delay, shows that the presenter is never called
        // afterwards.
        server.on("GET", "/appcast.xml",
                  FakeService::Reply::raw(feed({{"2.0", "https://sentrel.app/r/2.0"}}), 200, "application/rss+xml")
                      .after(std::chrono::milliseconds(300)));
        auto controller = std::make_unique<UpdateController>(feedUrl(server, "/appcast.xml"), "1.0");
        int shown = 0;
        controller->setPresenter([&shown](const UpdateController::CheckResult &) { ++shown; });
        controller->startUpdater();
        controller->checkForUpdates();
        QTRY_COMPARE(server.requestCount(), 1);
        controller.reset();
        QTest::qWait(400);
        QCOMPARE(shown, 0);
    }

    void theUserSeesTheNewVersionAndCanOpenItsPage()
    {
        UrlRecorder recorder;
        // The recorder takes both schemes, so clicking View Release records the URL instead of
        // launching a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");

        FakeService server;
        serve(server, "/appcast.xml", feed({{"4.0", "https://sentrel.app/r/4.0"}}));
        UpdateController controller(feedUrl(server, "/appcast.xml"), "1.0");
        controller.startUpdater();
        controller.checkForUpdates();

        QMessageBox *box = nullptr;
        // No presenter is set here, so the controller shows a QMessageBox itself; the lambda scans
        // the visible top-level widgets for it and returns null until one appears.
        QTRY_VERIFY((box = [] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<QMessageBox *>(widget); found && found->isVisible())
                    return found;
            return static_cast<QMessageBox *>(nullptr);
        }()));
        QCOMPARE(box->text(), QStringLiteral("A new version of Sentrel is available!"));
        QCOMPARE(box->informativeText(), QStringLiteral("Sentrel 4.0 is now available; you have 1.0."));
        // Plain-text format means the version strings taken from the feed are shown as typed and
        // are not read as rich text.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QPushButton *view = nullptr;
        for (QAbstractButton *button : box->buttons())
            if (button->text() == QStringLiteral("View Release"))
                view = qobject_cast<QPushButton *>(button);
        QVERIFY(view);
        view->click();
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://sentrel.app/r/4.0")});

        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
};

// QTEST_MAIN creates a QApplication because widgets are used, which the message box test needs.
QTEST_MAIN(UpdateControllerTest)
#include "UpdateControllerTest.moc"
