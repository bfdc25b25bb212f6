// The whole app in one process, as a user meets it: tray, dashboard and application state
// against the fake service, with the key in an in-memory store.
#include "RecordingNotificationSink.h"
#include "AppStateFixture.h"
#include "AppStateManager.h"
#include "DashboardSnapshot.h"
#include "DashboardView.h"
#include "FakeService.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "InMemoryKeyStore.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "RowListView.h"
#include "SentrelApp.h"
#include "SettingsController.h"
#include "SettingsView.h"
#include "StatusItemController.h"
#include "StatusPageAPI.h"
#include "StatusPageDetailView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageOverviewView.h"
#include "SymbolBadge.h"

#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <optional>

namespace {

// Single quotes stand for double quotes, to keep the JSON readable.
const QByteArray account = QByteArray(
    "{'pages': ["
    "   {'id': 'p1', 'name': 'Checkout', 'status': 'operational'},"
    "   {'id': 'p2', 'name': 'Search', 'status': 'degraded'}],"
    " 'incidents': ["
    "   {'id': 'i1', 'title': 'Slow search', 'status_page_id': 'p2', 'created_at': '2025-03-01T10:00:00Z'}],"
    " 'maintenances': []}")
                               .replace('\'', '"');

QStringList menuTexts(const SentrelApp& app)
{
    QStringList texts;
    for (QAction* action : app.statusItem()->menu()->actions())
        texts << action->text();
    return texts;
}

QStringList activityTitles(const DashboardView* dashboard)
{
    QStringList titles;
    if (!dashboard->detailView())
        return titles;
    auto* overview = qobject_cast<StatusPageOverviewView*>(dashboard->detailView()->tabView());
    if (!overview)
        return titles;
    QAbstractItemModel* rows = overview->activityList()->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        titles << rows->index(i, 0).data(Qt::DisplayRole).toString();
    return titles;
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aUserSession()
    {
        AppStateFixture f(QStringLiteral("user-key"));
        auto &[fake, keys, api, notifications, reachability, state] = f;
        fake.setAccount(account.constData());
        state.setPollTimeScale(2); // the 60-second poll comes every 120 ms

        SentrelApp app(&state);
        auto* dashboard = qobject_cast<DashboardView*>(app.mainWindow());
        QVERIFY(dashboard);

        // Start-up makes the first refresh; the menu and the dashboard show the pages.
        QTRY_VERIFY(state.hasCompletedInitialFetch());
        QCOMPARE(fake.requests().first().path, QStringLiteral("/user/api/v1/status-pages"));
        QTRY_VERIFY(menuTexts(app).contains(QStringLiteral("Search")));
        QVERIFY(menuTexts(app).contains(QStringLiteral("Checkout")));
        QTRY_COMPARE(dashboard->content(), DashboardView::Content::list);
        QCOMPARE(dashboard->findChild<RowListView*>("pageList")->model()->rowCount(), 2 + 2);

        // Choosing a page in the menu opens its detail view, whose Overview shows its incident.
        for (QAction* action : app.statusItem()->menu()->actions()) {
            if (action->text() == QStringLiteral("Search"))
                action->trigger();
        }
        QTRY_VERIFY(dashboard->detailView());
        QCOMPARE(dashboard->detailView()->page().id, QStringLiteral("p2"));
        QCOMPARE(dashboard->windowTitle(), QStringLiteral("Search"));
        QTRY_COMPARE(activityTitles(dashboard), QStringList{"Slow search"});
        QVERIFY(notifications.posted.isEmpty());

        // The Incidents tab lists the page's incidents; acknowledging one reaches the service, and
        // the incident's screen shows what the service says afterwards.
        auto* tabBar = dashboard->detailView()->findChild<QTabBar*>("tabBar");
        tabBar->setCurrentIndex(1);
        auto* incidents = qobject_cast<StatusPageIncidentsView*>(dashboard->detailView()->tabView());
        QVERIFY(incidents);
        RowListView* incidentList = incidents->list();
        QTRY_COMPARE(incidents->rowModel()->rowCount(), 1);
        QTest::mouseClick(incidentList->viewport(), Qt::LeftButton, {},
                          incidentList->visualRect(incidents->rowModel()->index(0)).center());
        auto* incidentScreen = qobject_cast<IncidentDetailView*>(dashboard->navigation()->top());
        QVERIFY(incidentScreen);
        QCOMPARE(dashboard->windowTitle(), QStringLiteral("Slow search"));
        QVERIFY(!incidentScreen->findChild<SymbolBadge*>("acknowledgedBadge"));
        QTest::mouseClick(incidentScreen->findChild<QPushButton*>("acknowledgeButton"), Qt::LeftButton);
        QTRY_VERIFY(incidentScreen->findChild<SymbolBadge*>("acknowledgedBadge"));
        const auto sent = fake.requests();
        QVERIFY(std::any_of(sent.cbegin(), sent.cend(), [](const FakeService::Request& r) {
            return r.method == "POST" && r.path == QStringLiteral("/user/api/incidents/i1/acknowledge")
                && r.header("X-API-Key") == "user-key";
        }));
        QVERIFY(!incidentScreen->findChild<QPushButton*>("acknowledgeButton")->isEnabled());
        incidentScreen->findChild<QAction*>("close")->trigger();
        QCOMPARE(dashboard->navigation()->top(), dashboard->detailView());
        tabBar->setCurrentIndex(0);
        QTRY_COMPARE(activityTitles(dashboard), QStringList{"Slow search"});

        // A new incident on the service shows after the next poll and is announced once.
        fake.addRecord(QStringLiteral("incidents"), QJsonObject{{"id", "i2"},
                                                                {"title", "Index rebuild stuck"},
                                                                {"status_page_id", "p2"},
                                                                {"created_at", "2025-03-01T11:00:00Z"}});
        QTRY_COMPARE(activityTitles(dashboard), (QStringList{"Slow search", "Index rebuild stuck"}));
        QTest::qWait(300); // a few more polls bring nothing new
        QCOMPARE(notifications.posted.size(), 1);
        QCOMPARE(notifications.posted.first().identifier, QStringLiteral("incident-i2"));

        // Polls go back to their minute; one may still come at any point from here on.
        state.setPollTimeScale(1000);
        state.startPolling();

        // Deleting the key in the settings sheet empties the dashboard and the menu.
        dashboard->findChild<QAction*>("settings")->trigger();
        SettingsView* sheet = dashboard->settingsView();
        QVERIFY(sheet);
        std::optional<DashboardView::Content> contentOnDeletion;
        connect(sheet->controller(), &SettingsController::apiKeyDeleted, &state, [&] {
            contentOnDeletion = DashboardView::contentFor(DashboardSnapshot::of(state));
        });
        auto* deleteButton = sheet->findChild<QPushButton*>("deleteButton");
        QTRY_VERIFY(deleteButton->isVisible() && deleteButton->isEnabled());
        QTest::mouseClick(deleteButton, Qt::LeftButton);
        QMessageBox* confirmation = nullptr;
        QTRY_VERIFY((confirmation = sheet->findChild<QMessageBox*>("deleteConfirmation")));
        for (QAbstractButton* button : confirmation->buttons()) {
            if (button->text() == QStringLiteral("Delete"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY(!keys.storedKey());
        QTRY_VERIFY(contentOnDeletion);
        QCOMPARE(*contentOnDeletion, DashboardView::Content::empty);
        // Polling goes on, so a poll may come before the window is looked at: it fails for want
        // of a key, and the error panel shows instead of the empty one. Either way no page is
        // left, and the panel follows the state.
        const QString missingKey = StatusPageAPI::APIError::missingAPIKey().description();
        const auto panelWithoutPages = [&state] {
            return state.refreshError() ? DashboardView::Content::error : DashboardView::Content::empty;
        };
        QTRY_COMPARE(dashboard->content(), panelWithoutPages());
        QVERIFY(state.statusPages().isEmpty());
        QCOMPARE(state.refreshError().value_or(missingKey), missingKey);
        QVERIFY(!dashboard->detailView());
        QTRY_VERIFY(menuTexts(app).contains(QStringLiteral("No Status Pages")));

        // Closing the sheet refreshes; without a key that fails before any list arrives.
        sheet->findChild<QPushButton*>("doneButton")->click();
        QTRY_COMPARE(dashboard->content(), DashboardView::Content::error);
        QCOMPARE(*state.refreshError(), missingKey);
        QCOMPARE(dashboard->findChild<QLabel*>("errorText")->text(), missingKey);
    }
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
