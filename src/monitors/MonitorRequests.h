#pragma once

#include "Monitor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class StatusPageAPI;

// The requests that the Monitors tab, its rows and the monitor detail view send alike. Each
// fails with a plain error when the client is gone, never with a crash.

enum class MonitorAction { pause, resume, runCheck };

// The client, else throws the client's plain "not available" error.
StatusPageAPI& availableAPI(const QPointer<StatusPageAPI>& api);

// Pauses, resumes or runs a check of the monitor `id`; throws what the client throws.
QCoro::Task<> sendMonitorAction(QPointer<StatusPageAPI> api, MonitorAction action, QString id);

// The first monitor with exactly this id, none when the list has none.
std::optional<Monitor> firstMonitorWithId(const QList<Monitor>& monitors, const QString& id);
