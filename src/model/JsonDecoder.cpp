#include "JsonDecoder.h"

namespace JsonDecoding {

QJsonArray requireArray(const QJsonValue& value, const CodingPath& path)
{
    if (value.isArray())
        return value.toArray();
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"a list");
    throw DecodingError::typeMismatch(path, u"a list", value);
}

QJsonObject requireObject(const QJsonValue& value, const CodingPath& path)
{
    if (value.isObject())
        return value.toObject();
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"an object");
    throw DecodingError::typeMismatch(path, u"an object", value);
}

} // namespace JsonDecoding
