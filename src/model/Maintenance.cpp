/*
 * Reads a maintenance window from a service object and derives its status by comparing its dates
 * with the current clock. The decoder reads every member first and splits the comma-joined
 * component text with componentIdsFromText. It then passes the three dates and Clock::now() to
 * statusFromDates. Only when that yields nothing does the service's own "status" text decide, or
 * "scheduled" when that is absent too. The status is fixed at decode time and does not follow the
 * clock afterwards.
 */
#include "Maintenance.h"

#include "Clock.h"
#include "RecordReader.h"

std::optional<QString> Maintenance::statusFromDates(const std::optional<QDateTime>& scheduledFor,
                                                    const std::optional<QDateTime>& startedAt,
                                                    const std::optional<QDateTime>& completedAt,
                                                    const QDateTime& now)
{
    // A passed end decides before any start is looked at, so an end in the past gives "completed"
    // even when no start is given.
    if (completedAt && *completedAt < now)
        return completedStatus;
    // startAt takes precedence over startedAt: a future startAt with a past startedAt gives
    // "scheduled".
    const std::optional<QDateTime>& start = scheduledFor ? scheduledFor : startedAt;
    if (!start)
        return std::nullopt;
    if (*start > now)
        return scheduledStatus;
    // The start is not after now here, so a missing end or an end still ahead means in progress.
    if (!completedAt || now < *completedAt)
        return inProgressStatus;
    return completedStatus; // the end is now
}

std::optional<QStringList> Maintenance::componentIdsFromText(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // By hand: QString::split costs more than reading the rest of the record.
    const QStringView all(*text);
    QStringList ids;
    ids.reserve(all.count(u',') + 1);
    qsizetype start = 0;
    // The <= bound lets a trailing comma close one more, empty piece. "a,b," gives "a" and "b",
    // and start ends at 5. "," gives an empty list rather than nothing.
    while (start <= all.size()) {
        qsizetype comma = all.indexOf(u',', start);
        if (comma < 0)
            comma = all.size();
        if (comma > start)
            ids.append(all.sliced(start, comma - start).toString());
        start = comma + 1;
    }
    return ids;
}

Maintenance JsonDecoder<Maintenance>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"title", u"message", u"startAt", u"startedAt", u"endAt", u"createdAt", u"updatedAt", u"affectedComponents", u"statusPageId", u"status"};
    const RecordReader r(value, path, fields);
    Maintenance maintenance;
    maintenance.id = r.requiredFlexibleIdentifier(u"id");
    maintenance.title = r.requiredString(u"title");
    maintenance.message = r.optionalString(u"message");
    maintenance.scheduledFor = r.optionalDate(u"startAt");
    maintenance.startedAt = r.optionalDate(u"startedAt");
    maintenance.completedAt = r.optionalDate(u"endAt");
    maintenance.createdAt = r.optionalDate(u"createdAt");
    maintenance.updatedAt = r.optionalDate(u"updatedAt");
    maintenance.componentIds = Maintenance::componentIdsFromText(r.optionalString(u"affectedComponents"));
    maintenance.statusPageId = r.optionalString(u"statusPageId");

    const auto derived = Maintenance::statusFromDates(maintenance.scheduledFor, maintenance.startedAt,
                                                      maintenance.completedAt, Clock::now());
    // "status" is read only when the dates decide nothing. When it is read, a present non-text
    // value throws.
    maintenance.status = derived ? *derived : r.optionalString(u"status").value_or(Maintenance::scheduledStatus);
    return maintenance;
}
