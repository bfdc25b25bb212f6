#pragma once

#include "JsonValue.h"

#include <QByteArray>

#include <memory>

// Parses the service's answers. One parser is kept per client and reused, so the buffers it
// grows for one answer serve the next (up to a few MiB; beyond that they are given back before
// the next, smaller answer). Values it returns stay valid until the next parse.
// Not for use from two threads at once.
class JsonParser
{
public:
    JsonParser();
    ~JsonParser();
    JsonParser(const JsonParser&) = delete;
    JsonParser& operator=(const JsonParser&) = delete;

    // The parser reads up to this many bytes past the end of its input. A body whose array has
    // that much spare capacity behind its bytes is parsed where it lies; any other is copied.
    static constexpr qsizetype padding = 64;

    // The document's top-level value (any JSON value). Throws DecodingError (data corrupted, at
    // the top level) for anything that is not JSON the reader can hold: malformed or truncated
    // text, invalid UTF-8, a number too large for 64 bits or a double, nesting past 1024 levels.
    JsonValue parse(const QByteArray& bytes);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};
