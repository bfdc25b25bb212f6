#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// An account whose page p1 has one group, g1 "Front", of `count` components: ids c0, c1, ...,
// named so that sorting by name reverses the order they are sent in. For the creation sheets'
// pickers over a long list.
inline QJsonObject largeComponentGroupAccount(int count)
{
    QJsonArray components;
    for (int i = 0; i < count; ++i) {
        components.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)},
                                      {"name", QStringLiteral("Component %1").arg(count - i, 6, 10, QLatin1Char('0'))},
                                      {"component_group_id", "g1"},
                                      {"status_page_id", "p1"}});
    }
    return QJsonObject{{"components", components},
                       {"component_groups", QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Front"}, {"status_page_id", "p1"}}}},
                       {"component_monitors", QJsonArray{}},
                       {"maintenances", QJsonArray{}}};
}
