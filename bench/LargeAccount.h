#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A large account as the service sends it, for the benchmarks and the soak: 100 pages (every tenth
// degraded), their incidents (every twentieth still open unless all are resolved), 500 maintenance
// windows (every fifth still ahead) and the per-page status summary.
namespace LargeAccount {

constexpr int pageCount = 100;
constexpr int incidentCount = 2000;
constexpr int maintenanceCount = 500;

QString pageId(int i);
QJsonArray pages();
QJsonArray incidents(int count = incidentCount, bool allResolved = false);
QJsonArray maintenances();
QJsonObject summary();

} // namespace LargeAccount
