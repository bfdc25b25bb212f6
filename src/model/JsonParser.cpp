#include "JsonParser.h"

#include "DecodingError.h"
#include "JsonValueAccess.h"

namespace {

QString messageFor(simdjson::error_code error)
{
    switch (error) {
    case simdjson::UTF8_ERROR:
        return QStringLiteral("The given data was not valid JSON: it is not valid UTF-8 text.");
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
        return QStringLiteral("The given data was not valid JSON: a number is malformed or too large to read.");
    case simdjson::DEPTH_ERROR:
        return QStringLiteral("The given data is nested too deeply to read.");
    case simdjson::STRING_ERROR:
        return QStringLiteral("The given data was not valid JSON: a text holds an invalid escape.");
    case simdjson::UNESCAPED_CHARS:
        return QStringLiteral("The given data was not valid JSON: a text holds an unescaped control character.");
    case simdjson::UNCLOSED_STRING:
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
        return QStringLiteral("The given data was not valid JSON: it ends early.");
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
        return QStringLiteral("The given data is too large to read.");
    default:
        break;
    }
    return QStringLiteral("The given data was not valid JSON.");
}

} // namespace

static_assert(size_t(JsonParser::padding) >= simdjson::SIMDJSON_PADDING);

struct JsonParser::Parser
{
    simdjson::dom::parser parser;
};

JsonParser::JsonParser()
    : m_parser(std::make_unique<Parser>())
{
}

JsonParser::~JsonParser() = default;

JsonValue JsonParser::parse(const QByteArray& bytes)
{
    // The parser's buffers grow to the largest answer read and stay that size. After one
    // unusually large answer they are given back, so it does not hold that memory for good.
    constexpr size_t keptCapacity = 8 * 1024 * 1024;
    const size_t size = size_t(bytes.size());
    if (m_parser->parser.capacity() > keptCapacity && size <= keptCapacity)
        m_parser = std::make_unique<Parser>();

    // Without room behind the bytes, the parser copies them into its own padded buffer (which it
    // keeps for the next answer).
    const bool copy = bytes.capacity() - bytes.size() < padding;
    simdjson::dom::element root;
    const simdjson::error_code error = m_parser->parser.parse(bytes.constData(), size, copy).get(root);
    if (error)
        throw DecodingError::dataCorrupted({}, messageFor(error));
    return JsonValueAccess::value(root);
}
