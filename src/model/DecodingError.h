#pragma once

#include "CodingPath.h"

#include <QByteArray>
#include <QString>

#include <exception>

// The one error of the JSON reading layer. Every record reader throws it; the API client passes
// it to its callers unchanged, and the edge shows description().
//
// description() is the user-facing text: the message followed by " (at <path>)" when the path is
// not empty, e.g.
//   No value for the key "created_at". (at data[3].created_at)
//   Expected a text but found a number. (at data[0].id)
//   Expected a text but found null. (at data[0].title)
// A data-corrupted error's text names the offending value and is shown alone:
//   Cannot decode date: 2025-03-01
class DecodingError : public std::exception
{
public:
    enum class Kind {
        KeyNotFound,   // a required member is absent
        ValueNotFound, // a required member (or value) is JSON null
        TypeMismatch,  // the JSON type, or an integer's range/fraction, is wrong
        DataCorrupted, // the type is right but its text breaks a rule (date, URL, enumeration)
    };

    DecodingError(Kind kind, CodingPath path, QString message);

    static DecodingError keyNotFound(const CodingPath& path, QStringView wireKey);
    // `expected` names the wanted type in words: "a text", "an integer", "an object"...
    static DecodingError valueNotFound(const CodingPath& path, QStringView expected);
    static DecodingError typeMismatch(const CodingPath& path, QStringView expected, const class JsonValue& found);
    static DecodingError dataCorrupted(const CodingPath& path, QString message);

    Kind kind() const { return m_kind; }
    const CodingPath& path() const { return m_path; }
    // The text without the path ("Cannot decode date: 2025-03-01").
    const QString& message() const { return m_message; }
    QString description() const;

    const char* what() const noexcept override;

private:
    Kind m_kind;
    CodingPath m_path;
    QString m_message;
    QByteArray m_what;
};
