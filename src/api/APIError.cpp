/*
 * Builds StatusPageAPI::APIError values. Each factory fixes a Kind, a status code (zero except for
 * HTTP statuses) and an English description, and the constructor also keeps that description as
 * UTF-8 bytes in m_what.
 */
#include "StatusPageAPI.h"

using APIError = StatusPageAPI::APIError;

// m_what reads the member m_description, not the moved-from parameter, so this works only while
// m_description is declared before m_what.
APIError::APIError(Kind kind, int statusCode, QString description)
    : m_kind(kind)
    , m_statusCode(statusCode)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

APIError APIError::httpStatus(int statusCode)
{
    // For example, httpStatus(404) gives "Server returned HTTP status code 404."
    return APIError(Kind::HttpStatus, statusCode,
                    QStringLiteral("Server returned HTTP status code %1.").arg(statusCode));
}

APIError APIError::decoding(QString underlyingDescription)
{
    // The underlying text follows a fixed prefix: decoding("bad") reads "Failed to decode
    // response: bad".
    return APIError(Kind::Decoding, 0,
                    QStringLiteral("Failed to decode response: ") + underlyingDescription);
}

APIError APIError::custom(QString message)
{
    return APIError(Kind::Custom, 0, std::move(message));
}

APIError APIError::missingAPIKey()
{
    return APIError(Kind::MissingAPIKey, 0, QStringLiteral("API key is missing."));
}

APIError APIError::invalidURL()
{
    return APIError(Kind::InvalidURL, 0, QStringLiteral("Could not build a valid API URL."));
}

APIError APIError::invalidResponse()
{
    return APIError(Kind::InvalidResponse, 0,
                    QStringLiteral("Received an invalid response from the server."));
}

APIError APIError::unsafeAPIKey()
{
    return APIError(Kind::UnsafeAPIKey, 0,
                    QStringLiteral("The API key contains control characters and cannot be used. "
                                   "Enter the key again."));
}
