#include "JsonDecoder.h"

namespace JsonDecoding {

void requireArray(const JsonValue& value, const CodingPath& path)
{
    const JsonValue::Type type = value.type();
    if (type == JsonValue::Type::Array)
        return;
    if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
        throw DecodingError::valueNotFound(path, u"a list");
    throw DecodingError::typeMismatch(path, u"a list", value);
}

void requireObject(const JsonValue& value, const CodingPath& path)
{
    const JsonValue::Type type = value.type();
    if (type == JsonValue::Type::Object)
        return;
    if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
        throw DecodingError::valueNotFound(path, u"an object");
    throw DecodingError::typeMismatch(path, u"an object", value);
}

} // namespace JsonDecoding
