#include "ResponseDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace ResponseDecoder {

QJsonValue parse(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw DecodingError::dataCorrupted({},
                                           QStringLiteral("The given data was not valid JSON."));
    if (document.isArray())
        return document.array();
    return document.object();
}

bool isNullDataPayload(const QJsonValue &body)
{
    if (!body.isObject())
        return false;
    const QJsonObject object = body.toObject();
    const auto data = object.constFind(QLatin1String("data"));
    return data != object.constEnd() && data.value().isNull();
}

} // namespace ResponseDecoder
