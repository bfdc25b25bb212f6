/*
 * Plays the service's REST API against a JSON account object. answer() splits the request path
 * into decoded segments and hands it to one of two routers, one for the versioned API and one for
 * the feature endpoints. The routers map URL names onto the account's collections and list and
 * filter records. They pass single-record requests to single(), which reads, changes, deletes or
 * marks the record and writes the whole array back into the account. Every reply is a 404 or JSON
 * wrapped under "data", except the component monitor list and the empty replies to deletes and
 * actions.
 */
#include "FakeAccount.h"

#include <QDateTime>
#include <QStringList>

namespace {

using Reply = FakeService::Reply;

Reply notFound()
{
    return Reply::json(R"({"error": "not found"})", 404);
}

Reply wrapped(const QJsonValue &value)
{
    // Wraps the payload as {"data": value}, the envelope the listing and record replies use.
    return Reply::json(QJsonObject{{QStringLiteral("data"), value}});
}

QString idText(const QJsonValue &id)
{
    // Ids may be stored as numbers or strings; a stored 7 reads as "7", so it matches the path
    // segment "7".
    if (id.isDouble())
        return QString::number(id.toInteger());
    return id.toString();
}

QJsonArray filteredByPage(const QJsonArray &records, const FakeService::Request &request)
{
    const QString pageId = request.queryValue(QStringLiteral("status_page_id"));
    // Without a status_page_id parameter every record is returned; with one, only records whose
    // status_page_id, read as a string, equals the parameter's text are kept.
    if (pageId.isNull())
        return records;
    QJsonArray kept;
    for (const QJsonValue &record : records) {
        if (record.toObject().value(QStringLiteral("status_page_id")).toString() == pageId)
            kept.append(record);
    }
    return kept;
}

qsizetype indexOf(const QJsonArray &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (idText(records.at(i).toObject().value(QStringLiteral("id"))) == id)
            return i;
    }
    return -1;
}

QJsonObject summaryRow(const QJsonObject &page)
{
    // Maps the account's page status to the code reported in the summary; "down" becomes
    // "major-outage", and any other value, including a missing one, becomes "unknown".
    static const QHash<QString, QString> codes{
        {QStringLiteral("operational"), QStringLiteral("operational")},
        {QStringLiteral("degraded"), QStringLiteral("degraded")},
        {QStringLiteral("down"), QStringLiteral("major-outage")},
        {QStringLiteral("maintenance"), QStringLiteral("maintenance")},
    };
    const QString code = codes.value(page.value(QStringLiteral("status")).toString(),
                                     QStringLiteral("unknown"));
    return QJsonObject{
        {QStringLiteral("id"), page.value(QStringLiteral("id"))},
        {QStringLiteral("name"), page.value(QStringLiteral("name"))},
        {QStringLiteral("status"),
         QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("label"), code}}},
    };
}

QJsonArray statusRows(const QJsonObject &account)
{
    // An explicit "status" array in the account is returned as given; only otherwise are rows
    // derived from the pages.
    if (account.contains(QStringLiteral("status")))
        return account.value(QStringLiteral("status")).toArray();
    QJsonArray rows;
    for (const QJsonValue &page : account.value(QStringLiteral("pages")).toArray())
        rows.append(summaryRow(page.toObject()));
    return rows;
}

QJsonArray incidentStates(const QJsonObject &account)
{
    if (account.contains(QStringLiteral("incident_states")))
        return account.value(QStringLiteral("incident_states")).toArray();
    // The default states are the four stages in order, each with id and sort_order equal to its
    // position from 1, e.g. Monitoring has id 3.
    QJsonArray states;
    const QStringList stages{QStringLiteral("Investigating"), QStringLiteral("Identified"),
                             QStringLiteral("Monitoring"), QStringLiteral("Resolved")};
    for (qsizetype i = 0; i < stages.size(); ++i) {
        states.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                  {QStringLiteral("stage"), stages.at(i)},
                                  {QStringLiteral("sort_order"), i + 1}});
    }
    return states;
}

QStringList idsIn(const FakeService::Request &request, const QString &name)
{
    // Splits a comma list and skips blanks, so "a,,b" gives a and b; an absent parameter gives an
    // empty list, which matches nothing.
    return request.queryValue(name).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

Reply componentMonitors(const QJsonObject &account, const FakeService::Request &request)
{
    const QStringList ids = idsIn(request, QStringLiteral("component_ids"));
    QJsonArray kept;
    for (const QJsonValue &monitor : account.value(QStringLiteral("component_monitors")).toArray()) {
        // Only monitors whose component_id, read as a string, is among the requested ids are kept;
        // the reply carries them under "monitors" without the data envelope.
        if (ids.contains(monitor.toObject().value(QStringLiteral("component_id")).toString()))
            kept.append(monitor);
    }
    return Reply::json(QJsonObject{{QStringLiteral("monitors"), kept}});
}

Reply metrics(const QJsonObject &account, const FakeService::Request &request)
{
    const QJsonObject all = account.value(QStringLiteral("metrics")).toObject();
    QJsonObject kept;
    for (const QString &id : idsIn(request, QStringLiteral("ids"))) {
        if (all.contains(id))
            kept.insert(id, all.value(id));
    }
    return wrapped(QJsonObject{{QStringLiteral("metrics"), kept}});
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Copies the body's members onto the record, renaming those the service stores under another
// name than it accepts.
QJsonObject merged(QJsonObject record, const QJsonObject &changes,
                   const QHash<QString, QString> &renamed = {})
{
    // Each body member overwrites the record's member, under its stored name where renamed lists
    // one: a component PATCH of {"status": "down"} sets monitor_state.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        record.insert(renamed.value(it.key(), it.key()), it.value());
    record.insert(QStringLiteral("updated_at"), nowText());
    return record;
}

Reply created(QJsonObject &account, const QString &collection, QJsonObject record)
{
    QJsonArray records = account.value(collection).toArray();
    // The new id counts from the current array size: with two incidents stored, the next is
    // "incidents-3"; the id and created_at override any the body sent.
    record.insert(QStringLiteral("id"),
                  QStringLiteral("%1-%2").arg(collection).arg(records.size() + 1));
    record.insert(QStringLiteral("created_at"), nowText());
    records.append(record);
    // QJsonObject values are copies, so the changed array must be stored back for the account to
    // keep it.
    account.insert(collection, records);
    return wrapped(record);
}

// One record of `collection`: GET reads it, DELETE removes it, PATCH and PUT change it, and a
// POST of an action (`action` is its name) marks it.
Reply single(QJsonObject &account, const QString &collection, const QString &id,
             const FakeService::Request &request, const QString &action = {})
{
    QJsonArray records = account.value(collection).toArray();
    const qsizetype index = indexOf(records, id);
    if (index < 0)
        return notFound();
    QJsonObject record = records.at(index).toObject();
    const QJsonObject body = request.json().toObject();
    if (!action.isEmpty()) {
        // Actions are only accepted by POST; any other method on an action path gets 404.
        if (request.method != "POST")
            return notFound();
        // acknowledge stamps acknowledged_at; pause stores enabled false and resume stores enabled
        // true; any other action name leaves the record unchanged but still gets the empty reply.
        if (action == QLatin1String("acknowledge"))
            record.insert(QStringLiteral("acknowledged_at"), nowText());
        else if (action == QLatin1String("pause") || action == QLatin1String("resume"))
            record.insert(QStringLiteral("enabled"), action == QLatin1String("resume"));
    } else if (request.method == "GET") {
        return wrapped(record);
    } else if (request.method == "DELETE") {
        records.removeAt(index);
        account.insert(collection, records);
        return Reply::empty();
    } else if (request.method == "PATCH" || request.method == "PUT") {
        static const QHash<QString, QString> componentNames{
            {QStringLiteral("status"), QStringLiteral("monitor_state")},
            {QStringLiteral("group_id"), QStringLiteral("component_group_id")},
        };
        static const QHash<QString, QString> pageNames{{QStringLiteral("title"), QStringLiteral("name")}};
        QJsonObject changes = body;
        // append_update is accepted in a change body but never stored on the record.
        changes.remove(QStringLiteral("append_update"));
        if (collection == QLatin1String("components"))
            record = merged(record, changes, componentNames);
        else if (collection == QLatin1String("pages"))
            record = merged(record, changes, pageNames);
        else
            record = merged(record, changes);
    } else {
        return notFound();
    }
    records.replace(index, record);
    account.insert(collection, records);
    // Actions answer with an empty reply, changes with the updated record.
    return action.isEmpty() ? wrapped(record) : Reply::empty();
}

Reply versioned(QJsonObject &account, const QStringList &path, const FakeService::Request &request)
{
    static const QHash<QString, QString> collections{
        {QStringLiteral("status-pages"), QStringLiteral("pages")},
        {QStringLiteral("incidents"), QStringLiteral("incidents")},
        {QStringLiteral("maintenances"), QStringLiteral("maintenances")},
        {QStringLiteral("monitors"), QStringLiteral("monitors")},
        {QStringLiteral("teams"), QStringLiteral("teams")},
    };
    // The first segment names the collection through the table above, e.g. status-pages reads from
    // the account's "pages" array; anything else is 404.
    if (path.isEmpty() || !collections.contains(path.first()))
        return notFound();
    const QString collection = collections.value(path.first());
    if (path.size() == 1 && request.method == "GET")
        return wrapped(filteredByPage(account.value(collection).toArray(), request));
    if (path.size() == 1 && request.method == "POST"
        && (collection == QLatin1String("incidents") || collection == QLatin1String("maintenances"))) {
        QJsonObject record = request.json().toObject();
        // notify_subscribers is dropped from the body before the record is stored.
        record.remove(QStringLiteral("notify_subscribers"));
        return created(account, collection, record);
    }
    // Checked before the two-segment case, so "memberships" is not taken as a team id.
    if (path == QStringList{QStringLiteral("teams"), QStringLiteral("memberships")})
        return wrapped(account.value(QStringLiteral("team_memberships")).toArray());
    // A second segment is a record id; deeper paths are 404.
    if (path.size() == 2)
        return single(account, collection, path.at(1), request);
    return notFound();
}

Reply feature(QJsonObject &account, const QStringList &path, const FakeService::Request &request)
{
    const bool get = request.method == "GET";
    // The listing routes here answer only GET; other methods on them fall through the checks below
    // and end in 404.
    if (get && path == QStringList{QStringLiteral("status-pages"), QStringLiteral("status")})
        return wrapped(QJsonObject{{QStringLiteral("status_pages"), statusRows(account)}});
    if (get && path == QStringList{QStringLiteral("incident-states")})
        return wrapped(QJsonObject{{QStringLiteral("incident_states"), incidentStates(account)}});
    if (get && path == QStringList{QStringLiteral("monitors"), QStringLiteral("metrics")})
        return metrics(account, request);
    if (get && path == QStringList{QStringLiteral("monitors")})
        return componentMonitors(account, request);
    if (get && path == QStringList{QStringLiteral("components")})
        return wrapped(filteredByPage(account.value(QStringLiteral("components")).toArray(), request));
    if (get && path == QStringList{QStringLiteral("component-groups")}) {
        const QJsonArray groups = account.value(QStringLiteral("component_groups")).toArray();
        return wrapped(filteredByPage(groups, request));
    }
    // Three segments name a record and an action, e.g. incidents/7/acknowledge or
    // monitors/7/pause.
    if (path.size() == 3 && (path.first() == QLatin1String("incidents")
                             || path.first() == QLatin1String("monitors")))
        return single(account, path.first(), path.at(1), request, path.at(2));
    if (path.size() == 2 && path.first() == QLatin1String("components"))
        return single(account, QStringLiteral("components"), path.at(1), request);
    if (path.size() == 2 && path.first() == QLatin1String("component-groups"))
        return single(account, QStringLiteral("component_groups"), path.at(1), request);
    return notFound();
}

} // namespace

FakeService::Reply FakeAccount::answer(QJsonObject &account, const FakeService::Request &request)
{
    // Segments are split before decoding, so an encoded "/" inside an id stays in the id.
    const QByteArray versionedPrefix = QByteArray(FakeService::versionedBase) + '/';
    const QByteArray featurePrefix = QByteArray(FakeService::featureBase) + '/';
    // Which router answers depends on which of the two base paths the undecoded path starts with;
    // any other path is 404.
    const bool isVersioned = request.rawPath.startsWith(versionedPrefix);
    if (!isVersioned && !request.rawPath.startsWith(featurePrefix))
        return notFound();
    const QByteArray rest = request.rawPath.mid(isVersioned ? versionedPrefix.size()
                                                            : featurePrefix.size());
    QStringList path;
    // A trailing slash adds an empty last segment, so "incidents/" looks up the record with an
    // empty id.
    for (const QByteArray &segment : rest.split('/'))
        path.append(QUrl::fromPercentEncoding(segment));
    return isVersioned ? versioned(account, path, request) : feature(account, path, request);
}
