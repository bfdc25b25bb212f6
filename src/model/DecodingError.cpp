/*
 * Builds the errors that decoding reports. Each factory fixes a kind and a message, and the
 * constructor renders the full description once into UTF-8 bytes, so what() returns a pointer that
 * lives as long as the error. Messages end with the path unless it is empty or the error is
 * DataCorrupted.
 */
#include "DecodingError.h"

#include "JsonValue.h"

namespace {

// Names a value's JSON type in words for the "found …" part of a message. An undefined value, or
// any type the switch does not return for, reads as "nothing".
QString describe(const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        return QStringLiteral("null");
    case JsonValue::Type::Bool:
        return QStringLiteral("a flag");
    case JsonValue::Type::Number:
        return QStringLiteral("a number");
    case JsonValue::Type::String:
        return QStringLiteral("a text");
    case JsonValue::Type::Array:
        return QStringLiteral("a list");
    case JsonValue::Type::Object:
        return QStringLiteral("an object");
    case JsonValue::Type::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

// m_what is built from description(), which reads the kind, path and message, so those must
// already be set when it is initialised.
DecodingError::DecodingError(Kind kind, CodingPath path, QString message)
    : m_kind(kind)
    , m_path(std::move(path))
    , m_message(std::move(message))
    , m_what(description().toUtf8())
{
}

DecodingError DecodingError::keyNotFound(const CodingPath& path, QStringView wireKey)
{
    return DecodingError(Kind::KeyNotFound, path,
                         QStringLiteral("No value for the key \"%1\".").arg(wireKey));
}

DecodingError DecodingError::valueNotFound(const CodingPath& path, QStringView expected)
{
    return DecodingError(Kind::ValueNotFound, path,
                         QStringLiteral("Expected %1 but found null.").arg(expected));
}

DecodingError DecodingError::typeMismatch(const CodingPath& path, QStringView expected, const JsonValue& found)
{
    QString foundText = describe(found);
    // A number found where "an integer" was expected gets a more precise text than plain "a
    // number".
    if (found.isNumber() && expected == u"an integer")
        foundText = QStringLiteral("a number that is not a 64-bit integer");
    return DecodingError(Kind::TypeMismatch, path,
                         QStringLiteral("Expected %1 but found %2.").arg(expected, foundText));
}

DecodingError DecodingError::dataCorrupted(const CodingPath& path, QString message)
{
    return DecodingError(Kind::DataCorrupted, path, std::move(message));
}

QString DecodingError::description() const
{
    // A value that breaks a rule names itself ("Cannot decode date: 2025-03-01"); its path
    // stays available through path().
    if (m_path.isEmpty() || m_kind == Kind::DataCorrupted)
        return m_message;
    return m_message + QStringLiteral(" (at ") + m_path.toString() + u')';
}

const char* DecodingError::what() const noexcept
{
    return m_what.constData();
}
