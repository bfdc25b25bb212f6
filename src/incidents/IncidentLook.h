#pragma once

#include "Incident.h"
#include "Tint.h"

#include <QString>

// How an incident's status and severity look, in the tab's rows and on the incident's screen.

// active red, acknowledged orange, resolved and completed green.
Tint incidentStatusColor(Incident::IncidentStatus status);
// "Active", "Acknowledged", "Resolved", "Completed".
QString incidentStatusLabel(Incident::IncidentStatus status);
// The incident screen's status symbol in the status colour.
SymbolStyle incidentStatusSymbol(Incident::IncidentStatus status);
// By the whole name, case-insensitively: critical red, major orange, minor yellow, maintenance
// blue; any other name, the empty one included, gray.
Tint severityColor(const QString& severityName);
// The severity name as shown on a badge: each word capitalised.
QString severityLabel(const QString& severityName);
