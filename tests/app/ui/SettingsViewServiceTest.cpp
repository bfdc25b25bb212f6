/*
 * Drives the settings sheet end to end through the application state fixture, whose fake service
 * answers the status-pages request with a status chosen per data row. Each row pairs an HTTP
 * status with the message the sheet should show and whether the key should reach the in-memory
 * store. The test opens the sheet, types a padded key and presses save. It waits for validation to
 * end, then checks the message, the store and the single request sent.
 */
#include "AppStateFixture.h"
#include "AppStateManager.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "SettingsView.h"
#include "StatusPageAPI.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The path the fake service is scripted on; the sheet's key check is expected to reach it with a
// GET.
const QByteArray pagesPath = "/user/api/v1/status-pages";

} // namespace

// The sheet checking keys through the application state against the loopback service, as the
// app wires it.
class SettingsViewServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theServiceAnswerDecidesWhatTheSheetShows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::newRow("accepted key is stored") << 200 << "" << true;
        QTest::newRow("401 is a rejected key") << 401 << "Invalid or unauthorized API key." << false;
        QTest::newRow("403 is a rejected key") << 403 << "Invalid or unauthorized API key." << false;
        QTest::newRow("404 cannot be told") << 404 << "Could not verify API key. Please try again." << false;
        QTest::newRow("599 is the server's fault") << 599 << "Orvanta server error. Try again later." << false;
    }
    void theServiceAnswerDecidesWhatTheSheetShows()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, stored);

        AppStateFixture f;
        auto &[fake, keys, api, sink, reachability, state] = f;
        fake.on("GET", pagesPath, FakeService::Reply::json(R"({"data": []})", status));

        QPointer<SettingsView> sheet = SettingsView::present(&state, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The spaces around the key check trimming twice: in the X-API-Key header sent and in the
        // stored value.
        sheet->findChild<QLineEdit *>("apiKeyField")->setText(" sk-typed ");
        sheet->findChild<QPushButton *>("saveButton")->click();

        QTRY_VERIFY(!sheet->isValidating());
        QCOMPARE(sheet->validationMessage(), text);
        QCOMPARE(keys.storedKey().has_value(), stored);
        if (stored)
            QCOMPARE(*keys.storedKey(), QStringLiteral("sk-typed"));
        // Exactly one request on every row shows that no status, including 404 or 599, makes the
        // check retry.
        QCOMPARE(fake.requestCount(), 1);
        QCOMPARE(fake.requests().first().header("X-API-Key"), QByteArray("sk-typed"));
        delete sheet;
    }
};

QTEST_MAIN(SettingsViewServiceTest)
#include "SettingsViewServiceTest.moc"
