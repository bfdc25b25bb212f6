#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Percent-encoding of what goes into a request URL. Both keep nothing raw that would let a value
// reach past its own place: a path segment cannot add segments ("/"), a query ("?") or a fragment
// ("#"); a query value cannot add parameters ("&", "=") or turn into a space ("+").
namespace URLEncoding {

QByteArray pathSegment(const QString &segment);
QByteArray queryValue(const QString &value);
// Ids joined with "," (kept raw) after each id is encoded as a query value.
QByteArray queryList(const QStringList &values);

} // namespace URLEncoding
