#pragma once

#include <QMap>
#include <QString>

// The records the client hands out, declared here so the client's header stays light.
struct StatusPage;
struct PageStatusEntry;
struct Incident;
struct IncidentState;
struct Maintenance;
struct Monitor;
struct MonitorMetricsWindow;
struct MonitorWithMetrics;
struct Component;
struct ComponentGroup;
struct ComponentMonitor;
struct Team;
struct TeamMembership;
struct StatusPageAnalytics;
struct OnCallStatus;

// Metrics windows keyed by monitor id, exactly as the service sent the ids.
using MonitorMetricsMap = QMap<QString, MonitorMetricsWindow>;
