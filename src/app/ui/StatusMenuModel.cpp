/*
 * Turns a snapshot of the application state and a "now" into everything the tray item shows, with
 * no widgets involved. Snapshot::of copies out the values the model reads from the state.
 * contentFor then derives the symbol, description and tooltip from the overall status and lays out
 * the menu as a flat list of entries. Each status mapping is its own static, so it can be checked
 * alone. Calls share no state, so the same snapshot and time always give equal Content.
 */
#include "StatusMenuModel.h"

#include "CompactRelativeTimeFormatter.h"
#include "SystemColor.h"

namespace {

using OverallStatus = AppStateManager::OverallStatus;
using Entry = StatusMenuModel::Entry;
using Command = StatusMenuModel::Command;

// A plain line of text: enabled stays false and command stays none, so the drawn action is greyed
// and triggers nothing.
Entry label(const QString &title)
{
    Entry entry;
    entry.title = title;
    return entry;
}

Entry separator()
{
    Entry entry;
    entry.separator = true;
    return entry;
}

// Commands are the only entries made enabled; the shortcut key is optional and stays empty when
// not given.
Entry command(const QString &title, Command which, const QString &shortcutKey = QString())
{
    Entry entry;
    entry.title = title;
    entry.enabled = true;
    entry.command = which;
    entry.shortcutKey = shortcutKey;
    return entry;
}

// Open means active or acknowledged; every other status is left out of the menu.
bool isOpen(const Incident &incident)
{
    return incident.status == Incident::IncidentStatus::active || incident.status == Incident::IncidentStatus::acknowledged;
}

} // namespace

StatusMenuModel::Snapshot StatusMenuModel::Snapshot::of(const AppStateManager &state)
{
    Snapshot snapshot;
    snapshot.overallStatus = state.overallStatus();
    snapshot.lastRefresh = state.lastRefresh();
    snapshot.isReachable = state.isReachable();
    // Only whether a refresh error exists is kept, not the error itself.
    snapshot.hasRefreshError = state.refreshError().has_value();
    snapshot.statusPages = state.statusPages();
    snapshot.incidents = state.incidents();
    return snapshot;
}

QString StatusMenuModel::symbolFor(OverallStatus status)
{
    // Each known status gets a symbol; unknown, and any value outside the enum, falls through to
    // the question-mark symbol after the switch.
    switch (status) {
    case OverallStatus::operational: return QStringLiteral("checkmark.circle.fill");
    case OverallStatus::degraded: return QStringLiteral("exclamationmark.triangle.fill");
    case OverallStatus::down: return QStringLiteral("xmark.circle.fill");
    case OverallStatus::maintenance: return QStringLiteral("wrench.and.screwdriver.fill");
    case OverallStatus::stale: return QStringLiteral("exclamationmark.icloud.fill");
    case OverallStatus::unknown: break;
    }
    return QStringLiteral("questionmark.circle");
}

QString StatusMenuModel::descriptionFor(OverallStatus status)
{
    switch (status) {
    case OverallStatus::operational: return QStringLiteral("All systems operational");
    case OverallStatus::degraded: return QStringLiteral("Some systems degraded");
    case OverallStatus::down: return QStringLiteral("Some systems down");
    case OverallStatus::maintenance: return QStringLiteral("Maintenance in progress");
    case OverallStatus::stale: return QStringLiteral("Status stale, refresh failed");
    case OverallStatus::unknown: break;
    }
    return QStringLiteral("Status unknown");
}

QString StatusMenuModel::titleFor(OverallStatus status)
{
    return AppStateManager::displayText(status);
}

QColor StatusMenuModel::dotColorFor(StatusPage::StatusPageStatus status)
{
    switch (status) {
    case StatusPage::StatusPageStatus::operational: return SystemColor::green();
    case StatusPage::StatusPageStatus::degraded: return SystemColor::orange();
    case StatusPage::StatusPageStatus::down: return SystemColor::red();
    case StatusPage::StatusPageStatus::maintenance: return SystemColor::blue();
    case StatusPage::StatusPageStatus::unknown: break;
    }
    return SystemColor::gray();
}

QString StatusMenuModel::pageStatusText(StatusPage::StatusPageStatus status)
{
    switch (status) {
    case StatusPage::StatusPageStatus::operational: return QStringLiteral("Operational");
    case StatusPage::StatusPageStatus::degraded: return QStringLiteral("Degraded");
    case StatusPage::StatusPageStatus::down: return QStringLiteral("Down");
    case StatusPage::StatusPageStatus::maintenance: return QStringLiteral("Maintenance");
    case StatusPage::StatusPageStatus::unknown: break;
    }
    return QStringLiteral("Unknown");
}

// Parts are joined with a bullet: an operational status with a last refresh while offline gives
// "All systems operational • Updated … • Network offline". An unreachable network hides a refresh
// error, so at most one of those two is added.
QString StatusMenuModel::statusTooltip(const Snapshot &snapshot, const QDateTime &now)
{
    QStringList parts{descriptionFor(snapshot.overallStatus)};
    if (snapshot.lastRefresh)
        parts << QStringLiteral("Updated ") + CompactRelativeTimeFormatter::string(*snapshot.lastRefresh, now);
    if (!snapshot.isReachable)
        parts << QStringLiteral("Network offline");
    else if (snapshot.hasRefreshError)
        parts << QStringLiteral("Refresh failed");
    return parts.join(QStringLiteral(" \u2022 "));
}

StatusMenuModel::Content StatusMenuModel::contentFor(const Snapshot &snapshot, const QDateTime &now)
{
    Content content;
    content.symbol = symbolFor(snapshot.overallStatus);
    content.description = descriptionFor(snapshot.overallStatus);
    content.toolTip = statusTooltip(snapshot, now);

    QList<Entry> &entries = content.entries;
    // The menu's first lines mirror the tooltip: the title, the age of the last refresh, then
    // offline or failure, closed by a separator.
    entries << label(titleFor(snapshot.overallStatus));
    if (snapshot.lastRefresh)
        entries << label(QStringLiteral("Updated ") + CompactRelativeTimeFormatter::string(*snapshot.lastRefresh, now));
    if (!snapshot.isReachable)
        entries << label(QStringLiteral("Network Offline"));
    else if (snapshot.hasRefreshError)
        entries << label(QStringLiteral("Refresh Failed"));
    entries << separator();

    // An empty page list still gets a line of its own, so the page section is never just two
    // separators.
    if (snapshot.statusPages.isEmpty())
        entries << label(QStringLiteral("No Status Pages"));
    for (const StatusPage &page : snapshot.statusPages) {
        Entry entry = command(page.name, Command::openStatusPage);
        entry.pageId = page.id;
        entry.dotColor = dotColorFor(page.status);
        entry.toolTip = pageStatusText(page.status);
        entries << entry;
    }
    entries << separator();

    QList<Entry> incidents;
    // The cap is checked before each incident, and closed incidents are skipped without counting:
    // with seven open incidents the first five in snapshot order are listed and the loop stops.
    for (const Incident &incident : snapshot.incidents) {
        if (incidents.size() == maximumIncidents)
            break;
        if (isOpen(incident))
            incidents << label(incident.title);
    }
    // The heading and its trailing separator appear only when at least one open incident was
    // collected.
    if (!incidents.isEmpty())
        entries << label(QStringLiteral("Active Incidents")) << incidents << separator();

    // Quit sits below a separator of its own; Check for Updates has no shortcut.
    entries << command(QStringLiteral("Refresh"), Command::refresh, QStringLiteral("R"))
            << command(QStringLiteral("Open Dashboard"), Command::openDashboard, QStringLiteral("D"))
            << command(QStringLiteral("Check for Updates\u2026"), Command::checkForUpdates) << separator()
            << command(QStringLiteral("Quit"), Command::quit, QStringLiteral("Q"));
    return content;
}
