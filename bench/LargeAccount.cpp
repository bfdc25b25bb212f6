/*
 * Builds the JSON of a large account from each record's index, with no input and no shared state:
 * every call returns a fresh copy of the same data. Incidents, maintenance windows and summary
 * entries name their page through pageId(i % pageCount), so each reference lands on one of the
 * pages that pages() builds. For example, incident 150 belongs to page-50.
 */
#include "LargeAccount.h"

namespace LargeAccount {

QString pageId(int i)
{
    return QStringLiteral("page-%1").arg(i);
}

QJsonArray pages()
{
    QJsonArray list;
    // Every tenth page (i % 10 == 0) is "degraded" and the rest "operational"; summary() uses the
    // same rule, so the two agree page for page.
    for (int i = 0; i < pageCount; ++i) {
        list.append(QJsonObject{
            {"id", pageId(i)},
            {"name", QStringLiteral("Status page %1").arg(i)},
            {"slug", QStringLiteral("status-page-%1").arg(i)},
            {"url", QStringLiteral("https://status.example.com/%1").arg(i)},
            {"description", QStringLiteral("Public status of service %1 and its dependencies").arg(i)},
            {"status", i % 10 == 0 ? "degraded" : "operational"},
            {"created_at", "2025-01-01T00:00:00Z"},
            {"updated_at", "2026-12-01T08:30:00.250Z"},
            {"metrics", QJsonArray{QJsonObject{{"period", "24h"}, {"uptime", 99.95}, {"incidents", 1}},
                                   QJsonObject{{"period", "7d"}, {"uptime", 99.9}, {"incidents", 3}},
                                   QJsonObject{{"period", "30d"}, {"uptime", 99.8}, {"incidents", 9}}}},
        });
    }
    return list;
}

QJsonArray incidents(int count, bool allResolved)
{
    QJsonArray list;
    // With the default count of 2000 and 100 pages, each page gets 20 incidents. Components cycle
    // through 250 ids and titles through 37 clusters.
    for (int i = 0; i < count; ++i) {
        QJsonObject incident{
            {"id", QStringLiteral("incident-%1").arg(i)},
            {"title", QStringLiteral("Elevated error rates on API cluster %1").arg(i % 37)},
            {"message", QStringLiteral("We are investigating elevated error rates affecting a subset of requests. "
                                       "Engineers are working on mitigation; updates follow every 30 minutes.")},
            {"created_at", "2026-11-20T10:15:00Z"},
            {"updated_at", "2026-11-20T11:00:00.500Z"},
            {"status_page_id", pageId(i % pageCount)},
            {"component_id", QStringLiteral("component-%1").arg(i % 250)},
            {"severity_name", "Major"},
            {"incident_state", "Investigating"},
            {"incident_state_id", !allResolved && i % 20 == 0 ? "1" : "4"},
        };
        // This uses the same condition as incident_state_id, so an open incident (state "1")
        // always has a null ended_at. For example, i = 40 is open, while i = 41 is state "4" with
        // an end time. With allResolved set, none are open.
        if (!allResolved && i % 20 == 0)
            incident.insert("ended_at", QJsonValue::Null);
        else
            incident.insert("ended_at", "2026-11-20T12:00:00Z");
        list.append(incident);
    }
    return list;
}

QJsonArray maintenances()
{
    QJsonArray list;
    for (int i = 0; i < maintenanceCount; ++i) {
        // Here "id" is a number, not a string as for pages and incidents. Every fifth window (i %
        // 5 == 0) has the later 2027 dates.
        list.append(QJsonObject{
            {"id", i},
            {"title", QStringLiteral("Database upgrade window %1").arg(i)},
            {"message", QStringLiteral("Planned upgrade of the primary database; brief read-only periods expected.")},
            {"start_at", i % 5 == 0 ? "2027-01-10T02:00:00Z" : "2026-10-01T02:00:00Z"},
            {"end_at", i % 5 == 0 ? "2027-01-10T04:00:00Z" : "2026-10-01T04:00:00Z"},
            {"created_at", "2026-09-01T00:00:00Z"},
            {"status_page_id", pageId(i % pageCount)},
            {"affected_components", "component-1,component-2,component-3"},
        });
    }
    return list;
}

QJsonObject summary()
{
    QJsonArray entries;
    for (int i = 0; i < pageCount; ++i) {
        entries.append(QJsonObject{{"id", pageId(i)},
                                   {"name", QStringLiteral("Status page %1").arg(i)},
                                   {"status", QJsonObject{{"code", i % 10 == 0 ? "degraded" : "operational"},
                                                          {"label", "Operational"}}}});
    }
    // The entries are wrapped as {"data": {"status_pages": [...]}}. Each label reads "Operational"
    // even where the code is "degraded".
    return {{"data", QJsonObject{{"status_pages", entries}}}};
}

} // namespace LargeAccount
