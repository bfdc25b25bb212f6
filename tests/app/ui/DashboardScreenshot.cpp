// Development aid, not a test: shows the dashboard against the fake service with a sample
// account and saves a picture of the window, so its look can be checked by eye.
//   dashboard_screenshot out.png [page-id [tab-name]]
//   dashboard_screenshot out.png p1 Components [component-id [edit]]   (a component's screen)
//   dashboard_screenshot out.png p1 Incidents [incident-id [edit]]     (an incident's screen, or
//                                                                       writing an update to it)
//   dashboard_screenshot out.png --no-key     (the error panel)
//   dashboard_screenshot out.png --failing    (a failed refresh over shown pages)
//   dashboard_screenshot out.png p1 Monitors --metrics   (the first row's metrics panel open,
//                                                          a chart point selected)
//   dashboard_screenshot out.png p1 Monitors --details   (the first monitor's detail view)
//   dashboard_screenshot out.png p1 Monitors --badges    (the panel closed again over a loaded
//                                                          window: the compact badges)
//   a row number after the option (from 0) takes that row instead of the first;
//   SHOT_WIDTH=480 in the environment narrows the window; SHOT_THEME=dark takes the tests' dark
//   palette
#include "AppStateManager.h"
#include "ComponentDetailView.h"
#include "DashboardView.h"
#include "FakeService.h"
#include "IncidentDetailView.h"
#include "InMemoryKeyStore.h"
#include "LatencyChartView.h"
#include "MonitorMetricsPanel.h"
#include "MonitorRowController.h"
#include "MonitorRowView.h"
#include "NotificationSink.h"
#include "ReachabilityWatch.h"
#include "StatusPageAPI.h"
#include "StatusPageComponentsView.h"
#include "StatusPageDetailView.h"
#include "StatusPageIncidentsView.h"
#include "StatusPageMonitorsView.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Gives AppStateManager a notification sink whose post drops every LocalNotification, so a refresh
// can post nothing outside the window being captured.
class NoNotifications : public NotificationSink
{
public:
    void post(const LocalNotification&) override {}
};

// Handed to FakeService::setAccount before the first refresh. It holds five pages, one per status
// value, incidents with and without severity, acknowledgement, end time and a markdown message,
// very long titles, names and URLs, and a component whose component_group_id "gone" names no
// group. Only mon1 has an entry under metrics.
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
    {"id": "i3", "title": "Card declines on checkout", "status_page_id": "p1", "created_at": "2025-03-01T10:05:00Z",
     "severity_name": "critical", "assigned_to_user_id": "Ana Pereira (payments on-call)",
     "updated_at": "2025-03-01T10:40:00Z",
     "message": "# Card declines\nSome card payments are declined at the **last step** of checkout.\n\n## What we know\n- Only *Visa* and *Mastercard* are affected\n- Wallet payments work\n- See the [provider status](https://status.example.net/) and `error 402`\n\n1. Retries were paused\n2. The provider was called\n\n> Customers are not charged twice.\n\n| Region | Declines | Since |\n|---|---:|---|\n| EU | 12 % | 10:05 |\n| US | 3 % | 10:20 |\n| APAC | ~~1 %~~ none | - |\n\nNext update in 30 minutes."},
    {"id": "i4", "title": "Webhook deliveries to merchant endpoints are delayed by up to forty minutes for merchants in the EU and US regions",
     "status_page_id": "p1", "created_at": "2025-02-28T16:00:00Z", "severity_name": "major",
     "acknowledged_at": "2025-02-28T16:02:00Z",
     "assigned_to_user_id": "Integrations on-call rotation (webhooks, merchant notifications and partner callbacks, EU, US and APAC regions)",
     "message": "Queue backlog; draining. Trace: https://logs.example.com/search/webhook_delivery_delay_eu_us_merchant_endpoints_backlog_2025_02_28_full_trace_of_every_attempt_and_retry\n\n| Merchant endpoint | Delay |\n|---|---|\n| https://merchant-one.example.com/hooks/payments/v2/notifications | 40 min |"},
    {"id": "i5", "title": "Slow receipts", "status_page_id": "p1", "created_at": "2025-02-27T08:00:00Z",
     "severity_name": "minor", "incident_state_id": "4", "ended_at": "2025-02-27T10:05:00Z"},
    {"id": "i6", "title": "Planned failover of the card vault", "status_page_id": "p1",
     "created_at": "2025-02-20T22:00:00Z", "severity_name": "Maintenance", "incident_state_id": "2"},
    {"id": "i7", "title": "Refund & chargeback exports", "status_page_id": "p1", "created_at": "2025-02-10T12:00:00Z",
     "severity_name": "", "acknowledged_at": "2025-02-10T12:30:00Z", "incident_state_id": "2"}
  ],
  "component_groups": [
    {"id": "g1", "name": "Payments", "status_page_id": "p1"},
    {"id": "g2", "name": "Storefront and everything the customer sees before paying", "status_page_id": "p1"},
    {"id": "g3", "name": "Retired", "status_page_id": "p1"}
  ],
  "components": [
    {"id": "c1", "name": "Card authorisation", "monitor_state": "operational", "component_group_id": "g1",
     "status_page_id": "p1", "description": "Visa, Mastercard & Amex", "url": "https://pay.example.com/health"},
    {"id": "c2", "name": "Wallets", "monitor_state": "partialoutage", "component_group_id": "g1", "status_page_id": "p1"},
    {"id": "c3", "name": "Product pages, search results, recommendations and the basket of the web shop",
     "monitor_state": "DegradedPerformance", "component_group_id": "g2", "status_page_id": "p1",
     "description": "Everything a customer sees before paying: the catalogue, the search with its filters, the recommendations and the basket, in every region and language.",
     "url": "https://shop.example.com/a/very/long/path/that/goes/on/and/on/until/it/no/longer/fits/on/one/line"},
    {"id": "c4", "name": "Fraud screening", "monitor_state": "undermaintenance", "status_page_id": "p1",
     "description": "Rules engine"},
    {"id": "c5", "name": "Refunds", "monitor_state": "down", "status_page_id": "p1"},
    {"id": "c6", "name": "Legacy gateway", "monitor_state": "major_outage", "component_group_id": "gone",
     "status_page_id": "p1"}
  ],
  "maintenances": [
    {"id": "m1", "title": "Database upgrade", "status_page_id": "p4", "status": "in_progress"}
  ],
  "monitors": [
    {"id": "mon1", "name": "Checkout API", "type": "http", "target": "https://api.example.com/checkout/health",
     "enabled": true, "state": "up", "interval_seconds": 60, "status_page_id": "p1",
     "updated_at": "2025-02-20T08:00:00Z"},
    {"id": "mon2", "name": "Payment gateway (card processing, wallets and the 3-D Secure callback endpoint)",
     "type": "tcp", "target": "payments.internal:443", "enabled": true, "state": "down", "interval_seconds": 30,
     "status_page_id": "p1"},
    {"id": "mon3", "name": "Nightly reconciliation", "type": "custom", "enabled": false, "status_page_id": "p1"},
    {"id": "mon4", "name": "Storefront", "type": "http", "target": "https://shop.example.com/health/checks/storefront/eu-west-1/primary?probe=full&include=cdn,search,cart,checkout&timeout=30", "enabled": true,
     "state": "degraded", "status_page_id": "p1"}
  ],
  "metrics": {
    "mon1": {"avg_ms": 245, "uptime_percentage": 99.89, "response_time_change": 3.24, "response_time_trend": "up",
             "uptime_trend": "stable",
             "latency": [180, 210, 260, 240, 320, 290, 230, 250, 410, 270, 220, 245],
             "latency_points": [
               {"value": 180, "timestamp": "2025-03-05T02:00:00Z"}, {"value": 210, "timestamp": "2025-03-05T04:00:00Z"},
               {"value": 260, "timestamp": "2025-03-05T06:00:00Z"}, {"value": 240, "timestamp": "2025-03-05T08:00:00Z"},
               {"value": 320, "timestamp": "2025-03-05T10:00:00Z"}, {"value": 290, "timestamp": "2025-03-05T12:00:00Z"},
               {"value": 230, "timestamp": "2025-03-05T14:00:00Z"}, {"value": 250, "timestamp": "2025-03-05T16:00:00Z"},
               {"value": 410, "timestamp": "2025-03-05T18:00:00Z"}, {"value": 270, "timestamp": "2025-03-05T20:00:00Z"},
               {"value": 220, "timestamp": "2025-03-05T22:00:00Z"}, {"value": 245, "timestamp": "2025-03-06T00:00:00Z"}],
             "region_states": [{"region_id": "eu-1", "region_name": "Frankfurt", "status": "up", "avg_ms": 120},
                               {"region_id": "us-east-2", "status": "degraded", "avg_ms": 380.4}]}
  }
})json";

} // namespace

// Exit codes: 2 when the output path is missing or a row number is out of range, 1 when a wait
// times out, no incident screen is presented or the picture cannot be saved, and 0 once the
// picture is saved.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // The palette is set before any widget is built, so the view is created with it; any
    // SHOT_THEME value other than dark keeps the default palette.
    if (qEnvironmentVariable("SHOT_THEME") == u"dark")
        QApplication::setPalette(ThemeReadability::dark());
    FakeService fake;
    // The account must be in place before the first refresh, since the API talks to this fake's
    // origin.
    fake.setAccount(sampleAccount);
    // argv[2] is either an option starting with "--" or a page id; it is empty when absent, which
    // leaves the key in place and takes neither branch below.
    const QString option = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // For "out.png --no-key" the store starts with std::nullopt, so the refresh has no key to
    // send; every other call gets "sample-key".
    InMemoryKeyStore keys(option == u"--no-key" ? std::nullopt : std::optional<QString>(QStringLiteral("sample-key")));
    StatusPageAPI api(fake.origin(), &keys);
    NoNotifications sink;
    ReachabilityWatch reachability;
    // The view reads everything from this state, which in turn uses the API, key store, silent
    // sink and reachability watch above.
    AppStateManager state(&api, &keys, &sink, &reachability);
    DashboardView view(&state);
    view.show();
    // Only the width changes and the shown height is kept; a non-numeric SHOT_WIDTH reads as 0.
    if (qEnvironmentVariableIsSet("SHOT_WIDTH"))
        view.resize(qEnvironmentVariableIntValue("SHOT_WIDTH"), view.height());

    state.refreshNow();
    // Either a successful refresh or an error ends the wait, so the --no-key run still reaches the
    // capture with its error panel.
    if (!QTest::qWaitFor([&] { return state.lastRefresh() || state.refreshError(); }, 5000))
        return 1;
    // The pause after each state change gives the view time to lay out and paint before anything
    // reads it or grabs it.
    QTest::qWait(200);
    // The first refresh has already filled the list, so the 503 route installed afterwards makes
    // the second refresh fail over pages that are already shown.
    if (option == u"--failing") {
        fake.on("GET", QByteArray(FakeService::versionedBase) + "/status-pages",
                FakeService::Reply::json(R"({"error": "unavailable"})", 503));
        state.refreshNow();
        // Here only an error ends the wait, since lastRefresh is already set from the first
        // refresh.
        if (!QTest::qWaitFor([&] { return state.refreshError().has_value(); }, 5000))
            return 1;
        QTest::qWait(200);
    } else if (argc > 2 && !option.startsWith(u"--")) {
        view.selectPage(QString::fromLocal8Bit(argv[2]));
        // A tab is chosen only when selectPage produced a detail view; a tab name that
        // tabFromRawValue does not know gives no value and the default tab stays.
        if (argc > 3 && view.detailView()) {
            if (const auto tab = StatusPageDetailView::tabFromRawValue(QString::fromLocal8Bit(argv[3])))
                view.detailView()->selectTab(*tab);
        }
        QTest::qWait(200);
        // argv[4] is an option for the Monitors tab, or an incident or component id for the other
        // two tabs.
        const QString extra = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        // Null unless the page's current tab view is the monitors view, so the options below are
        // ignored on every other tab.
        auto* monitors = view.detailView() ? qobject_cast<StatusPageMonitorsView*>(view.detailView()->tabView()) : nullptr;
        if (monitors && !extra.isEmpty()) {
            if (!QTest::qWaitFor([&] { return !monitors->rows().isEmpty(); }, 5000))
                return 1;
            // For "out.png p1 Monitors --metrics 2" this is 2 and picks the third row; text that
            // is not a number reads as 0 through toInt.
            const int rowIndex = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 0;
            if (rowIndex < 0 || rowIndex >= monitors->rows().size())
                return 2;
            MonitorRowView* row = monitors->rows().at(rowIndex);
            // The panel is opened, the metrics are awaited and the panel is closed again, so the
            // row shows its compact badges with data loaded.
            if (extra == u"--badges") {
                row->latencyButton()->click();
                if (!QTest::qWaitFor([&] { return row->controller()->metrics().has_value(); }, 5000))
                    return 1;
                row->latencyButton()->click();
            } else if (extra == u"--metrics") {
                row->latencyButton()->click();
                // The wait ends when loading stops, not when metrics arrive, so a failed load
                // still goes on to the capture.
                if (!QTest::qWaitFor([&] { return !row->controller()->isLoadingMetrics(); }, 5000))
                    return 1;
                QTest::qWait(100);
                LatencyChartView* chart = row->metricsPanel()->chartView();
                // Without a chart there is no point to click, so the open panel is saved as it is.
                if (!chart) {
                    QTest::qWait(100);
                    return view.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
                }
                // The plot-area point is mapped from chart to scene coordinates, then to viewport
                // coordinates, which is where the mouse events are sent. With mon1's twelve
                // latency timestamps two hours apart, 8/11 of the span falls on the ninth
                // timestamp, index 8, taken at half the plot height and one pixel to the right.
                const QRectF plot = chart->chart()->plotArea();
                const QPoint at = chart->mapFromScene(chart->chart()->mapToScene(
                                                          QPointF(plot.left() + plot.width() * 8 / 11, plot.center().y())))
                                  + QPoint(1, 0);
                // Press and release go to the viewport, the widget that receives the chart's mouse
                // input, rather than to the chart view itself.
                QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, at);
            } else if (extra == u"--details") {
                // A row number with --details opens that row's monitor instead of the first.
                row->detailsButton()->click();
            }
            QTest::qWait(200);
        }
        // An incident's screen over the Incidents tab, in its reading mode or writing an update.
        auto* incidents = view.detailView() ? view.detailView()->findChild<StatusPageIncidentsView*>() : nullptr;
        // Here argv[4] is read as an incident id; the branch runs only when the detail view
        // contains an incidents view.
        if (argc > 4 && incidents) {
            // The view model may not exist yet, so the wait checks it first and ends only once it
            // has finished loading.
            if (!QTest::qWaitFor([&] { return incidents->viewModel() && !incidents->viewModel()->isLoading(); }, 5000))
                return 1;
            view.resize(view.width(), 1300); // the whole screen of one incident, without scrolling
            const QString id = QString::fromLocal8Bit(argv[4]);
            // Every incident whose id matches argv[4] is selected; when none matches, nothing is
            // selected here.
            for (const Incident& incident : incidents->viewModel()->incidents()) {
                if (incident.id == id)
                    incidents->selectIncident(incident);
            }
            IncidentDetailView* screen = incidents->presentedView();
            // With no incident screen presented there is nothing to capture, so the run fails with
            // 1.
            if (!screen)
                return 1;
            // Any fifth argument, not just "edit", opens the update editor; its text is filled so
            // the editor is not captured empty.
            if (argc > 5) {
                screen->beginUpdate();
                // The first QPlainTextEdit found under the screen is taken to be the update
                // editor.
                screen->findChild<QPlainTextEdit*>()->setPlainText(
                    QStringLiteral("The provider rolled back its change; declines are falling."));
            }
            QTest::qWait(200);
        }
        // A component's screen over the Components tab, in its reading mode or editing.
        auto* components = view.detailView() ? view.detailView()->findChild<StatusPageComponentsView*>() : nullptr;
        // The same argv[4] is read as a component id when the detail view contains a components
        // view.
        if (argc > 4 && components) {
            // Unlike the incidents view, the view model is read without a null check.
            if (!QTest::qWaitFor([&] { return !components->viewModel()->isLoading(); }, 5000))
                return 1;
            for (const Component& component : components->viewModel()->components()) {
                if (component.id == QString::fromLocal8Bit(argv[4]))
                    components->presentComponent(component);
            }
            // The longer pause lets the presented component's screen appear before the edit mode
            // is entered.
            QTest::qWait(300);
            // Any fifth argument starts editing, but only when a component screen was presented
            // for the id.
            if (argc > 5 && components->detailView())
                components->detailView()->startEditing();
            QTest::qWait(100);
        }
    }
    // Every path that does not exit early ends here: the grabbed window is written to argv[1], and
    // the image format follows the file's extension.
    return view.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
