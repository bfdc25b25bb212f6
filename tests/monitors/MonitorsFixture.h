#pragma once

#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "Monitor.h"
#include "StatusPageAPI.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A client on a fresh fake service whose account holds monitors of three pages, in this order:
// m1 (p1, up), m2 (p2), m3 (p1, paused), m4 (no page), m5 (p1, down).
struct MonitorsFixture
{
    FakeService fake;
    InMemoryKeyStore store{QStringLiteral("sk-test-1")};
    StatusPageAPI api{fake.origin(), &store};

    static QJsonObject monitorRecord(const QString& id, const QString& page, bool enabled = true,
                                     const QString& state = QStringLiteral("up"))
    {
        QJsonObject record{{"id", id},
                           {"name", QStringLiteral("Monitor %1").arg(id)},
                           {"type", "http"},
                           {"target", QStringLiteral("https://example.com/%1").arg(id)},
                           {"enabled", enabled},
                           {"state", state},
                           {"interval_seconds", 60}};
        if (!page.isEmpty())
            record.insert("status_page_id", page);
        return record;
    }

    MonitorsFixture()
    {
        fake.setAccount(QJsonObject{
            {"monitors", QJsonArray{monitorRecord("m1", "p1"), monitorRecord("m2", "p2"),
                                    monitorRecord("m3", "p1", false), monitorRecord("m4", ""),
                                    monitorRecord("m5", "p1", true, "down")}},
        });
    }

    // Sets one member of a stored monitor, as the service would after a change elsewhere.
    void changeMonitor(const QString& id, const QString& member, const QJsonValue& value)
    {
        QJsonObject account = fake.account();
        QJsonArray monitors = account.value("monitors").toArray();
        for (qsizetype i = 0; i < monitors.size(); ++i) {
            QJsonObject record = monitors.at(i).toObject();
            if (record.value("id").toString() == id) {
                record.insert(member, value);
                monitors.replace(i, record);
            }
        }
        account.insert("monitors", monitors);
        fake.setAccount(account);
    }

    // "POST /user/api/monitors/m1/pause", ... for every request since the last clear.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const FakeService::Request& request : fake.requests())
            lines << QString::fromLatin1(request.method + ' ' + request.target);
        return lines;
    }
};

// A running monitor "API" with the id m1, as a row or the detail view is handed it.
inline Monitor monitorM1()
{
    Monitor m;
    m.id = "m1";
    m.name = "API";
    m.status = Monitor::MonitorStatus::operational;
    return m;
}

inline QStringList idsOf(const QList<Monitor>& monitors)
{
    QStringList ids;
    for (const Monitor& monitor : monitors)
        ids << monitor.id;
    return ids;
}
