/*
 * Percent-encodes URL parts through QUrl::toPercentEncoding, with each function leaving its own
 * set of reserved characters raw. queryList encodes each value through queryValue before joining
 * them.
 */
#include "URLEncoding.h"

#include <QUrl>

namespace URLEncoding {

QByteArray pathSegment(const QString &segment)
{
    return QUrl::toPercentEncoding(segment, "!$&'()*+,=:@");
}

QByteArray queryValue(const QString &value)
{
    return QUrl::toPercentEncoding(value, "!$'()*,/:;?@");
}

QByteArray queryList(const QStringList &values)
{
    QByteArrayList encoded;
    encoded.reserve(values.size());
    for (const QString &value : values)
        encoded.append(queryValue(value));
    return encoded.join(',');
}

} // namespace URLEncoding
