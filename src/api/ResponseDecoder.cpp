#include "ResponseDecoder.h"

namespace ResponseDecoder {

JsonValue parse(JsonParser &parser, const QByteArray &body)
{
    const JsonValue json = parser.parse(body);
    // A bare text, number, flag or null is no answer of the service.
    if (!json.isObject() && !json.isArray())
        throw DecodingError::dataCorrupted({},
                                           QStringLiteral("The given data was not valid JSON."));
    return json;
}

JsonParser &defaultParser()
{
    thread_local JsonParser parser;
    return parser;
}

JsonValue parse(const QByteArray &body)
{
    return parse(defaultParser(), body);
}

bool isNullDataPayload(const JsonValue &body)
{
    return body.isObject() && body.member("data").isNull();
}

} // namespace ResponseDecoder
