#pragma once

#include "Monitor.h"
#include "Tint.h"

#include <QString>

// How a monitor's status, type, trends and regions look, shared by the row and the detail view.
// Trend and region words are compared lower-cased; any word not listed takes the neutral look.

QString monitorStatusSymbol(Monitor::MonitorStatus status);
Tint monitorStatusColor(Monitor::MonitorStatus status);
// "Operational", "Paused", ...
QString monitorStatusWord(Monitor::MonitorStatus status);
// "HTTP", "TCP", "CUSTOM", ...
QString monitorTypeBadgeText(Monitor::MonitorType type);
// What a screen reader reads for a monitor's row: "name, status word, type".
QString monitorAccessibleSummary(const Monitor& monitor);

// "up" green, "down" red, anything else blue. A rising response time reads as green here; only
// the signed change in the metric rows says red for slower.
Tint trendColor(const QString& trend);
QString trendArrowSymbol(const QString& trend);
// "up" green, "down" red, "degraded" orange, anything else gray.
Tint regionStatusColor(const QString& status);
