#pragma once

#include "DecodingError.h"
#include "EmptyResponse.h"
#include "JsonDecoder.h"
#include "JsonParser.h"
#include "StatusPageAPI.h"

#include <QByteArray>

#include <type_traits>

// Turns a successful answer's body into the operation's result: the payload wrapped in "data",
// else the bare payload, else (for lists) a null "data" as the empty list. When every form fails,
// the wrapped reading's error is thrown, as the decoder made it.
// Each answer is parsed once, by the client's parser; every form is read from that one parse.
namespace ResponseDecoder {

// The body parsed as JSON (an object or an array); anything else throws DecodingError. The value
// is valid until `parser` reads the next answer.
JsonValue parse(JsonParser &parser, const QByteArray &body);

// The parser for readers without a client of their own (one per thread; the client keeps and
// passes its own), behind the one-argument forms below.
JsonParser &defaultParser();
JsonValue parse(const QByteArray &body);

// True when the body is a JSON object whose "data" member is present and null.
bool isNullDataPayload(const JsonValue &body);

template<typename T>
T decode(JsonParser &parser, const QByteArray &body)
{
    if (body.isEmpty()) {
        if constexpr (std::is_same_v<T, EmptyResponse>)
            return EmptyResponse{};
        else
            throw StatusPageAPI::APIError::invalidResponse();
    }
    const JsonValue json = parse(parser, body);
    try {
        return decodeDataMember<T>(json);
    } catch (const DecodingError &) {
        try {
            return decodeJson<T>(json);
        } catch (const DecodingError &) {
        }
        if constexpr (IsJsonList<T>::value) {
            if (isNullDataPayload(json))
                return T{};
        }
        throw;
    }
}

// The component reads' order of forms: a list wrapped in "data", the named envelope, the bare
// list. When all fail, the bare list's error is thrown. There is no empty-body or null-data rule.
template<typename T, typename Envelope, typename Member>
QList<T> decodeListInThreeShapes(JsonParser &parser, const QByteArray &body,
                                 Member Envelope::*member)
{
    const JsonValue json = parse(parser, body);
    try {
        return decodeDataMember<QList<T>>(json);
    } catch (const DecodingError &) {
    }
    try {
        return decodeJson<Envelope>(json).*member;
    } catch (const DecodingError &) {
    }
    return decodeJson<QList<T>>(json);
}

template<typename T>
T decode(const QByteArray &body)
{
    return decode<T>(defaultParser(), body);
}

template<typename T, typename Envelope, typename Member>
QList<T> decodeListInThreeShapes(const QByteArray &body, Member Envelope::*member)
{
    return decodeListInThreeShapes<T>(defaultParser(), body, member);
}

} // namespace ResponseDecoder
