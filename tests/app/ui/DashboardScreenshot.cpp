// Development aid, not a test: shows the dashboard against the fake service with a sample
// account and saves a picture of the window, so its look can be checked by eye.
//   dashboard_screenshot out.png [page-id [tab-name]]
//   dashboard_screenshot out.png --no-key     (the error panel)
//   dashboard_screenshot out.png --failing    (a failed refresh over shown pages)
#include "AppStateManager.h"
#include "DashboardView.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "StatusPageAPI.h"
#include "StatusPageDetailView.h"

#include <QApplication>
#include <QTest>

namespace {

class NoNotifications : public NotificationSink
{
public:
    void post(const LocalNotification&) override {}
};

const char* sampleAccount = R"json({
  "pages": [
    {"id": "p1", "name": "Checkout & Payments", "status": "operational", "url": "https://status.example.com/checkout",
     "description": "Card payments, wallets and the checkout flow of the web shop.",
     "created_at": "2024-02-11T09:30:00Z", "updated_at": "2025-03-01T08:00:00Z",
     "metrics": [{"period": "24h", "uptime": 99.98, "incidents": 0}, {"period": "7d", "uptime": 99.2, "incidents": 1},
                 {"period": "30d", "uptime": 98.75, "incidents": 3}, {"period": "90d"}]},
    {"id": "p2", "name": "Search API", "status": "degraded"},
    {"id": "p3", "name": "Customer Portal (EU region, including single sign-on and the account pages)",
     "status": "down"},
    {"id": "p4", "name": "Mobile Backend", "status": "maintenance"},
    {"id": "p5", "name": "Internal Tools", "status": "unknown"}
  ],
  "incidents": [
    {"id": "i1", "title": "Elevated search latency", "status_page_id": "p2", "created_at": "2025-03-01T10:00:00Z"},
    {"id": "i2", "title": "Login failures for EU customers", "status_page_id": "p3",
     "created_at": "2025-03-01T10:05:00Z", "acknowledged_at": "2025-03-01T10:07:00Z"},
    {"id": "i3", "title": "Card declines on checkout", "status_page_id": "p1", "created_at": "2025-03-01T10:05:00Z"}
  ],
  "maintenances": [
    {"id": "m1", "title": "Database upgrade", "status_page_id": "p4", "status": "in_progress"}
  ]
})json";

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FakeService fake;
    fake.setAccount(sampleAccount);
    const QString option = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    InMemoryKeyStore keys(option == u"--no-key" ? std::nullopt : std::optional<QString>(QStringLiteral("sample-key")));
    StatusPageAPI api(fake.origin(), &keys);
    NoNotifications sink;
    ReachabilityWatch reachability;
    AppStateManager state(&api, &keys, &sink, &reachability);
    DashboardView view(&state);
    view.show();

    state.refreshNow();
    if (!QTest::qWaitFor([&] { return state.lastRefresh() || state.refreshError(); }, 5000))
        return 1;
    QTest::qWait(200);
    if (option == u"--failing") {
        fake.on("GET", QByteArray(FakeService::versionedBase) + "/status-pages",
                FakeService::Reply::json(R"({"error": "unavailable"})", 503));
        state.refreshNow();
        if (!QTest::qWaitFor([&] { return state.refreshError().has_value(); }, 5000))
            return 1;
        QTest::qWait(200);
    } else if (argc > 2 && !option.startsWith(u"--")) {
        view.selectPage(QString::fromLocal8Bit(argv[2]));
        if (argc > 3 && view.detailView()) {
            if (const auto tab = StatusPageDetailView::tabFromRawValue(QString::fromLocal8Bit(argv[3])))
                view.detailView()->selectTab(*tab);
        }
        QTest::qWait(200);
    }
    return view.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
