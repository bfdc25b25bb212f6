#pragma once

#include "AccessibleNames.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "StatusPageAPI.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A client on a fresh fake service with a stored key, for the tests of the Maintenances tab.
struct MaintenanceFixture
{
    FakeService fake;
    InMemoryKeyStore store{QStringLiteral("sk-test-1")};
    StatusPageAPI api{fake.origin(), &store};
};

// A maintenance record as the service sends it; `fields` adds or overrides members.
inline QJsonObject maintenanceRecord(const QString& id, const QString& pageId, const QJsonObject& fields = {})
{
    QJsonObject record{{"id", id}, {"title", QStringLiteral("Window ") + id}, {"status_page_id", pageId}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

inline QString wireDate(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODate);
}

// The symbols and buttons under `root` that a screen reader cannot name, leaving out the corner
// button Qt gives the calendar's day table, which is never shown.
inline QStringList unnamedOwnControls(QWidget* root)
{
    QStringList unnamed = unnamedSymbolsAndButtons(root);
    unnamed.removeAll(QStringLiteral("QTableCornerButton"));
    return unnamed;
}
