#pragma once

#include "JsonDecoder.h"
#include "StatusPage.h"

#include <QString>

// The status of one row of the per-page status summary.
struct OverallStatusDTO
{
    QString code;  // "operational", "degraded", "major-outage", "maintenance", or any other text
    QString label; // display form, unused

    bool operator==(const OverallStatusDTO&) const = default;
};

template <>
struct JsonDecoder<OverallStatusDTO>
{
    static OverallStatusDTO decode(const JsonValue& value, const CodingPath& path);
};

// The page status a summary code stands for, as its position in StatusPage::StatusPageStatus:
// "operational" 0, "degraded" 1, "major-outage" 2 (down), "maintenance" 3, anything else 4
// (unknown). Exact comparison.
int overallStatusCodeIndex(const QString& code);
StatusPage::StatusPageStatus pageStatusForOverallCode(const QString& code);
