#include "DashboardOperationalSummary.h"
#include "StatusPageRow.h"

#include <QLabel>
#include <QTest>

using Overall = AppStateManager::OverallStatus;
using PageStatus = StatusPage::StatusPageStatus;

namespace {

DashboardSnapshot snapshot(const QStringList& pages, const QStringList& incidents, const QStringList& maintenances,
                           Overall overall, bool reachable, bool failed)
{
    DashboardSnapshot s;
    for (const QString& status : pages) {
        StatusPage page;
        page.id = QStringLiteral("page-%1").arg(s.statusPages.size());
        page.name = page.id;
        page.status = *StatusPage::statusFromText(status);
        s.statusPages << page;
    }
    for (const QString& status : incidents) {
        Incident incident;
        incident.id = QStringLiteral("inc-%1").arg(s.incidents.size());
        incident.status = status == u"active"         ? Incident::IncidentStatus::active
                          : status == u"acknowledged" ? Incident::IncidentStatus::acknowledged
                                                      : Incident::IncidentStatus::resolved;
        s.incidents << incident;
    }
    for (const QString& status : maintenances) {
        Maintenance maintenance;
        maintenance.id = QStringLiteral("mnt-%1").arg(s.maintenances.size());
        maintenance.status = status;
        s.maintenances << maintenance;
    }
    s.overallStatus = overall;
    s.isReachable = reachable;
    if (failed)
        s.refreshError = QStringLiteral("The request timed out.");
    return s;
}

} // namespace

class DashboardSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("incidents");
        QTest::addColumn<QStringList>("maintenances");
        QTest::addColumn<Overall>("overall");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("details");

        const QStringList none;
        QTest::newRow("quiet account: all operational, no active incidents")
            << QStringList{"operational", "operational"} << none << QStringList{"completed"} << Overall::operational
            << true << false << "All systems operational" << "checkmark.circle.fill" << Tint::green
            << "2 Status Pages \u00B7 No active incidents";
        QTest::newRow("one page is singular")
            << QStringList{"operational"} << QStringList{"resolved"} << none << Overall::operational << true << false
            << "All systems operational" << "checkmark.circle.fill" << Tint::green
            << "1 Status Page \u00B7 No active incidents";
        QTest::newRow("running maintenance is named, the scheduled one is not")
            << QStringList{"operational", "down", "maintenance"} << QStringList{"active", "acknowledged", "resolved"}
            << QStringList{"in_progress", "scheduled"} << Overall::down << true << false
            << "2 Status Pages require attention" << "xmark.circle.fill" << Tint::red
            << "3 Status Pages \u00B7 2 active incidents \u00B7 1 maintenance in progress";
        QTest::newRow("only scheduled maintenance: no plural ending")
            << QStringList{"operational", "operational"} << none << QStringList{"scheduled", "Scheduled"}
            << Overall::maintenance << true << false << "Maintenance scheduled" << "wrench.and.screwdriver.fill"
            << Tint::orange << "2 Status Pages \u00B7 2 maintenance scheduled";
        QTest::newRow("in-progress status in any letter case counts as running")
            << QStringList{"maintenance"} << none << QStringList{"IN_PROGRESS"} << Overall::maintenance << true
            << false << "Maintenance in progress" << "wrench.and.screwdriver.fill" << Tint::orange
            << "1 Status Page \u00B7 1 maintenance in progress";
        QTest::newRow("acknowledged incident with every page operational")
            << QStringList{"operational"} << QStringList{"acknowledged"} << none << Overall::degraded << true
            << false << "An incident is being investigated" << "exclamationmark.triangle.fill" << Tint::orange
            << "1 Status Page \u00B7 1 active incident";
        QTest::newRow("active incident with every page operational")
            << QStringList{"operational"} << QStringList{"active"} << none << Overall::down << true << false
            << "An active incident requires attention" << "xmark.circle.fill" << Tint::red
            << "1 Status Page \u00B7 1 active incident";
        QTest::newRow("one degraded page")
            << QStringList{"degraded", "operational"} << none << none << Overall::degraded << true << false
            << "1 Status Page is degraded" << "exclamationmark.triangle.fill" << Tint::orange << "2 Status Pages";
        QTest::newRow("an unknown page counts as affected")
            << QStringList{"degraded", "unknown"} << none << none << Overall::degraded << true << false
            << "2 Status Pages are degraded" << "exclamationmark.triangle.fill" << Tint::orange << "2 Status Pages";
        QTest::newRow("one down page")
            << QStringList{"down", "operational"} << none << none << Overall::down << true << false
            << "1 Status Page requires attention" << "xmark.circle.fill" << Tint::red << "2 Status Pages";
        QTest::newRow("offline makes fresh figures stale")
            << QStringList{"operational"} << none << none << Overall::operational << false << false
            << "Status may be stale" << "exclamationmark.icloud.fill" << Tint::orange << "1 Status Page";
        QTest::newRow("a failed refresh outranks down")
            << QStringList{"down"} << none << none << Overall::down << true << true << "Status may be stale"
            << "exclamationmark.icloud.fill" << Tint::orange << "1 Status Page";
        QTest::newRow("stale overall while the next refresh runs")
            << QStringList{"operational"} << none << none << Overall::stale << true << false
            << "Status may be stale" << "exclamationmark.icloud.fill" << Tint::secondary << "1 Status Page";
        QTest::newRow("unknown overall")
            << QStringList{"unknown"} << none << none << Overall::unknown << true << false << "Status is unknown"
            << "questionmark.circle" << Tint::secondary << "1 Status Page";
    }

    void summary()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, incidents);
        QFETCH(QStringList, maintenances);
        QFETCH(Overall, overall);
        QFETCH(bool, reachable);
        QFETCH(bool, failed);
        const auto figures =
            DashboardOperationalSummary::figures(snapshot(pages, incidents, maintenances, overall, reachable, failed));

        QTEST(DashboardOperationalSummary::headline(figures), "headline");
        QTEST(DashboardOperationalSummary::symbol(figures).symbol, "symbol");
        QTEST(DashboardOperationalSummary::symbol(figures).tint, "tint");
        QTEST(DashboardOperationalSummary::detailsLine(figures), "details");
    }

    void summaryWidgetShowsTheTexts()
    {
        const auto figures = DashboardOperationalSummary::figures(
            snapshot({"operational", "degraded"}, {"active"}, {}, Overall::down, true, false));
        DashboardOperationalSummary summary(figures);
        QCOMPARE(summary.findChild<QLabel*>("headline")->text(), QStringLiteral("1 Status Page requires attention"));
        QCOMPARE(summary.findChild<QLabel*>("details")->text(), QStringLiteral("2 Status Pages \u00B7 1 active incident"));
        QCOMPARE(summary.findChild<QLabel*>("symbol")->property("symbolName").toString(),
                 QStringLiteral("xmark.circle.fill"));
    }

    void pageRow_data()
    {
        QTest::addColumn<PageStatus>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("badge");
        QTest::newRow("operational") << PageStatus::operational << "checkmark.circle.fill" << Tint::green
                                     << "Operational";
        QTest::newRow("degraded is yellow in the row, orange in the summary")
            << PageStatus::degraded << "exclamationmark.triangle.fill" << Tint::yellow << "Degraded";
        QTest::newRow("down is an octagon in the row") << PageStatus::down << "xmark.octagon.fill" << Tint::red << "Down";
        QTest::newRow("maintenance is the plain wrench in blue")
            << PageStatus::maintenance << "wrench.and.screwdriver" << Tint::blue << "Maintenance";
        QTest::newRow("unknown") << PageStatus::unknown << "questionmark.circle" << Tint::gray << "Unknown";
    }

    void pageRow()
    {
        QFETCH(PageStatus, status);
        const StatusPageRow::Style style = StatusPageRow::style(status);
        QTEST(style.symbol.symbol, "symbol");
        QTEST(style.symbol.tint, "tint");
        QTEST(style.badgeWord, "badge");

        QWidget widget;
        const BadgeLook badge = StatusPageRow::badge(style, &widget);
        QTEST(badge.text, "badge");
        QCOMPARE(badge.colour, tintColor(style.symbol.tint, &widget));
        QCOMPARE(badge.backgroundOpacity, 0.15);

        // A screen reader reads the name as typed, then the status word.
        StatusPage page;
        page.id = QStringLiteral("p1");
        page.name = QStringLiteral("R&D <b>Portal</b>");
        page.status = status;
        QCOMPARE(StatusPageRow::accessibleText(page), QStringLiteral("R&D <b>Portal</b>, ") + style.badgeWord);
    }
};

QTEST_MAIN(DashboardSummaryTest)
#include "DashboardSummaryTest.moc"
