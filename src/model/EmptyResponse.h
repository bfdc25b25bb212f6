#pragma once

#include "JsonDecoder.h"

// The result of an operation whose reply is ignored. Reading it consumes nothing and never
// fails, whatever the JSON value (the client also accepts an empty body for it).
struct EmptyResponse
{
};

template <>
struct JsonDecoder<EmptyResponse>
{
    static EmptyResponse decode(const JsonValue& value, const CodingPath& path);
};
