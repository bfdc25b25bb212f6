#pragma once

#include <QString>
#include <QStringView>

// The service speaks snake_case; records name their members in camelCase.
namespace KeyConversion {

// "status_page_id" and "STATUS_PAGE_ID" -> "statusPageId"; a key without inner underscores
// stays as it is ("createdAt", "STATUS"); leading and trailing underscore runs are kept
// ("_id", "id_"); empty segments are dropped ("a__b" -> "aB").
QString fromSnakeCase(const QString& key);

// "statusPageId" -> "status_page_id": a new word at each lower-to-upper change.
QString toSnakeCase(QStringView name);

} // namespace KeyConversion
