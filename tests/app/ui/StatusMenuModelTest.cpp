/*
 * Checks StatusMenuModel's mapping from a Snapshot and a clock to the menu-bar symbol, the tool
 * tip and the list of menu entries. It also checks the per-status symbol and description, each
 * page's dot colour and text, and the command shortcuts. The data-driven tests build Snapshots
 * with the helpers below, call the static functions and compare the results. describe() turns a
 * whole menu into one string list, so the menu can be compared in one step. Every elapsed text is
 * measured from the single `now` value, so no result depends on the wall clock.
 */
#include "StatusMenuModel.h"
#include "SystemColor.h"

#include <QtTest>

using OverallStatus = AppStateManager::OverallStatus;
using Snapshot = StatusMenuModel::Snapshot;
using PageStatus = StatusPage::StatusPageStatus;
using IncidentStatus = Incident::IncidentStatus;

namespace {

// Fixed clock passed as the current time to every contentFor call. Texts such as "Updated 2m ago"
// are measured from it.
const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Builds a minimal page record: only id, name and status are set, and everything else keeps its
// default.
StatusPage page(const QString &id, const QString &name, PageStatus status = PageStatus::operational)
{
    StatusPage page;
    page.id = id;
    page.name = name;
    page.status = status;
    return page;
}

// The id is set to the title, so an incident can be recognised in the menu by its title alone.
// createdAt is pinned to the fixed clock.
Incident incident(const QString &title, IncidentStatus status)
{
    Incident incident;
    incident.id = title;
    incident.title = title;
    incident.status = status;
    incident.createdAt = now;
    return incident;
}

// The menu as one line per entry: "---" a separator, "(x)" a disabled line, "[x]" a command,
// "page p1: x" a page.
QStringList describe(const QList<StatusMenuModel::Entry> &entries)
{
    QStringList lines;
    for (const auto &entry : entries) {
        // The order of these checks matters. Separators are tested first, and a page entry is
        // recognised by its command before its enabled flag is looked at. A page therefore always
        // prints as "page id: title", whether or not it is enabled.
        if (entry.separator)
            lines << "---";
        else if (entry.command == StatusMenuModel::Command::openStatusPage)
            lines << QStringLiteral("page %1: %2").arg(entry.pageId, entry.title);
        else if (entry.enabled)
            lines << "[" + entry.title + "]";
        else
            lines << "(" + entry.title + ")";
    }
    return lines;
}

// The fixed tail of every menu: four enabled commands with a separator before Quit. It is appended
// to each expected menu below.
const QStringList commands{"[Refresh]", "[Open Dashboard]", "[Check for Updates\u2026]", "---", "[Quit]"};

} // namespace

class StatusMenuModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds a snapshot and the expected symbol, tool tip and flattened menu. The expected
    // menus follow one order: the status line, then an "Updated" line only when lastRefresh is
    // set, then any offline or failure line. After a separator come the pages, or "(No Status
    // Pages)". An incident block follows only when some incident is open, and the commands come
    // last.
    void theMenuFollowsTheState_data()
    {
        QTest::addColumn<Snapshot>("snapshot");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QStringList>("menu");

        Snapshot fine;
        fine.overallStatus = OverallStatus::operational;
        // Two minutes (120 seconds) before the fixed clock, expected to read as "2m ago".
        fine.lastRefresh = now.addSecs(-120);
        fine.statusPages = {page("p1", "Web"), page("p2", "API")};
        QTest::newRow("operational, refreshed two minutes ago")
            << fine << "checkmark.circle.fill" << "All systems operational \u2022 Updated 2m ago"
            << (QStringList{"(Operational)", "(Updated 2m ago)", "---", "page p1: Web", "page p2: API", "---"} + commands);

        // A default Snapshot. The expected row shows it yields unknown status, no time line and no
        // pages.
        Snapshot never;
        QTest::newRow("never refreshed: no time anywhere")
            << never << "questionmark.circle" << "Status unknown"
            << (QStringList{"(Unknown)", "---", "(No Status Pages)", "---"} + commands);

        // Copied from `fine`, so the two-minute refresh time and both pages carry over.
        Snapshot offline = fine;
        offline.overallStatus = OverallStatus::stale;
        offline.isReachable = false;
        offline.hasRefreshError = true;
        // With both flags set, the menu shows only "(Network Offline)" and no "(Refresh Failed)"
        // line. The tool tip keeps the stale description and appends "Network offline".
        QTest::newRow("offline wins over the refresh error")
            << offline << "exclamationmark.icloud.fill"
            << "Status stale, refresh failed \u2022 Updated 2m ago \u2022 Network offline"
            << (QStringList{"(Stale)", "(Updated 2m ago)", "(Network Offline)", "---", "page p1: Web", "page p2: API",
                            "---"}
                + commands);

        Snapshot failed = fine;
        failed.overallStatus = OverallStatus::down;
        failed.hasRefreshError = true;
        // 3 * 3600 = 10800 seconds back, expected as "3h ago".
        failed.lastRefresh = now.addSecs(-3 * 3600);
        QTest::newRow("a failed refresh while reachable")
            << failed << "xmark.circle.fill" << "Some systems down \u2022 Updated 3h ago \u2022 Refresh failed"
            << (QStringList{"(Down)", "(Updated 3h ago)", "(Refresh Failed)", "---", "page p1: Web", "page p2: API",
                            "---"}
                + commands);

        Snapshot busy = fine;
        busy.overallStatus = OverallStatus::degraded;
        // Five seconds back is expected as "just now" rather than a count of seconds.
        busy.lastRefresh = now.addSecs(-5);
        busy.statusPages = {page("p1", "Web")};
        // Nine incidents: two closed ones (resolved, completed) mixed among seven open ones
        // (active or acknowledged). The expected menu lists only the first five open ones, in the
        // given order, so "six" and "seven" are dropped.
        busy.incidents = {incident("one", IncidentStatus::active),     incident("gone", IncidentStatus::resolved),
                          incident("two", IncidentStatus::acknowledged), incident("three", IncidentStatus::active),
                          incident("done", IncidentStatus::completed),  incident("four", IncidentStatus::active),
                          incident("five", IncidentStatus::active),     incident("six", IncidentStatus::active),
                          incident("seven", IncidentStatus::acknowledged)};
        QTest::newRow("seven open incidents: the first five in list order")
            << busy << "exclamationmark.triangle.fill" << "Some systems degraded \u2022 Updated just now"
            << (QStringList{"(Degraded)", "(Updated just now)", "---", "page p1: Web", "---", "(Active Incidents)",
                            "(one)", "(two)", "(three)", "(four)", "(five)", "---"}
                + commands);

        Snapshot quiet = busy;
        quiet.overallStatus = OverallStatus::maintenance;
        // Only closed incidents: no "Active Incidents" heading and no extra separator.
        quiet.incidents = {incident("gone", IncidentStatus::resolved), incident("done", IncidentStatus::completed)};
        QTest::newRow("only closed incidents: no incident block")
            << quiet << "wrench.and.screwdriver.fill" << "Maintenance in progress \u2022 Updated just now"
            << (QStringList{"(Maintenance)", "(Updated just now)", "---", "page p1: Web", "---"} + commands);

        Snapshot odd = never;
        // Names with an ampersand, a tab and markup are expected back unchanged in both page and
        // incident titles.
        odd.statusPages = {page("rd", "R&D"), page("x", "<b>Tab\there</b>")};
        odd.incidents = {incident("Fix & ship", IncidentStatus::active)};
        QTest::newRow("service text is kept verbatim")
            << odd << "questionmark.circle" << "Status unknown"
            << (QStringList{"(Unknown)", "---", "page rd: R&D", "page x: <b>Tab\there</b>", "---", "(Active Incidents)",
                            "(Fix & ship)", "---"}
                + commands);
    }
    void theMenuFollowsTheState()
    {
        QFETCH(Snapshot, snapshot);
        QFETCH(QString, symbol);
        QFETCH(QString, toolTip);
        QFETCH(QStringList, menu);
        // contentFor is static and takes the clock as an argument, which is what makes the fixed
        // `now` possible.
        const auto content = StatusMenuModel::contentFor(snapshot, now);
        QCOMPARE(content.symbol, symbol);
        QCOMPARE(content.toolTip, toolTip);
        QCOMPARE(describe(content.entries), menu);
    }

    void eachOverallStatusHasItsSymbolAndDescription_data()
    {
        // As int: the enum's meta-object lives with the application state.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("description");
        QTest::newRow("operational") << int(OverallStatus::operational) << "checkmark.circle.fill" << "All systems operational";
        QTest::newRow("degraded") << int(OverallStatus::degraded) << "exclamationmark.triangle.fill" << "Some systems degraded";
        QTest::newRow("down") << int(OverallStatus::down) << "xmark.circle.fill" << "Some systems down";
        QTest::newRow("maintenance") << int(OverallStatus::maintenance) << "wrench.and.screwdriver.fill"
                                     << "Maintenance in progress";
        QTest::newRow("stale") << int(OverallStatus::stale) << "exclamationmark.icloud.fill" << "Status stale, refresh failed";
        QTest::newRow("unknown") << int(OverallStatus::unknown) << "questionmark.circle" << "Status unknown";
    }
    void eachOverallStatusHasItsSymbolAndDescription()
    {
        QFETCH(int, status);
        QFETCH(QString, symbol);
        QFETCH(QString, description);
        // The int column is cast back to the enum here.
        QCOMPARE(StatusMenuModel::symbolFor(OverallStatus(status)), symbol);
        QCOMPARE(StatusMenuModel::descriptionFor(OverallStatus(status)), description);
    }

    void pagesCarryTheirStatusDotAndText_data()
    {
        QTest::addColumn<PageStatus>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("operational") << PageStatus::operational << SystemColor::green() << "Operational";
        QTest::newRow("degraded") << PageStatus::degraded << SystemColor::orange() << "Degraded";
        QTest::newRow("down") << PageStatus::down << SystemColor::red() << "Down";
        QTest::newRow("maintenance") << PageStatus::maintenance << SystemColor::blue() << "Maintenance";
        QTest::newRow("unknown is a gray dot") << PageStatus::unknown << SystemColor::gray() << "Unknown";
    }
    void pagesCarryTheirStatusDotAndText()
    {
        QFETCH(PageStatus, status);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        Snapshot snapshot;
        snapshot.statusPages = {page("p", "Page", status)};
        const auto entries = StatusMenuModel::contentFor(snapshot, now).entries;
        // Index 2: with a default Snapshot, entry 0 is "(Unknown)" and entry 1 a separator. There
        // is no "Updated" line because lastRefresh is unset, so the single page sits at index 2.
        const auto entry = entries.at(2);
        QCOMPARE(entry.pageId, QStringLiteral("p"));
        QCOMPARE(entry.dotColor, color);
        QCOMPARE(entry.toolTip, text);
    }

    void commandsCarryTheirShortcuts()
    {
        QStringList keys;
        // The expected list below shows that, for a default snapshot, only the four commands are
        // enabled. The status line, the "no pages" line and any separators are not enabled.
        for (const auto &entry : StatusMenuModel::contentFor(Snapshot(), now).entries)
            if (entry.enabled)
                keys << entry.title + "=" + entry.shortcutKey;
        // The update command has no shortcut, so its entry ends right after "=".
        QCOMPARE(keys, (QStringList{"Refresh=R", "Open Dashboard=D", "Check for Updates\u2026=", "Quit=Q"}));
    }
};

QTEST_MAIN(StatusMenuModelTest)
#include "StatusMenuModelTest.moc"
