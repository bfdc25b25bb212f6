/*
 * Decodes one component from a JSON record. A missing status falls back to "unknown", and a group
 * id is kept only when it still has text after trimming.
 */
#include "Component.h"

#include "RecordReader.h"

Component JsonDecoder<Component>::decode(const JsonValue& value, const CodingPath& path)
{
    static const RecordReader::Fields fields{u"id", u"name", u"description", u"monitorState", u"componentGroupId", u"url"};
    const RecordReader r(value, path, fields);
    Component component;
    component.id = r.requiredFlexibleIdentifier(u"id");
    component.name = r.requiredString(u"name");
    component.description = r.optionalString(u"description");
    component.status = r.optionalString(u"monitorState").value_or(QStringLiteral("unknown"));
    // A blank or whitespace-only group id leaves groupId empty, so " " and "" both mean no group.
    if (const auto groupId = r.optionalString(u"componentGroupId")) {
        QString trimmed = groupId->trimmed();
        if (!trimmed.isEmpty())
            component.groupId = std::move(trimmed);
    }
    component.url = r.optionalString(u"url");
    return component;
}
