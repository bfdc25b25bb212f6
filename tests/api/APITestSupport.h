/*
 * Shared helpers for the client tests. A fixture wires a fake service, an in-memory key store
 * holding a fixed key, and the client together. outcomeOf turns a finished task's exception into a
 * short string, so a test can check any ending with one QCOMPARE.
 */
#pragma once

#include "DecodingError.h"
#include "FakeService.h"
#include "InMemoryKeyStore.h"
#include "NetworkError.h"
#include "StatusPageAPI.h"
#include "TaskRunner.h"

#include <QString>

#include <exception>

// A client on a fresh fake service with a stored key: the smallest fixture of the client tests.
struct ClientFixture
{
    static inline const QString key = QStringLiteral("sk-test-1");

    FakeService fake;
    InMemoryKeyStore store{key};
    // Declared after fake and store, so both already exist when the client is built from the
    // fake's origin and the store's address.
    StatusPageAPI api{fake.origin(), &store};
};

// How a task ended, in a form a table can state: "ok", "http 404", "missing key",
// "decoding KeyNotFound @", "network TimedOut"...
inline QString outcomeOf(std::exception_ptr error)
{
    using Kind = StatusPageAPI::APIError::Kind;
    if (!error)
        return QStringLiteral("ok");
    try {
        std::rethrow_exception(error);
    } catch (const StatusPageAPI::APIError &e) {
        switch (e.kind()) {
        case Kind::HttpStatus:
            return QStringLiteral("http %1").arg(e.statusCode());
        case Kind::Decoding:
            return QStringLiteral("api decoding");
        case Kind::Custom:
            return QStringLiteral("custom");
        case Kind::MissingAPIKey:
            return QStringLiteral("missing key");
        case Kind::InvalidURL:
            return QStringLiteral("invalid url");
        case Kind::InvalidResponse:
            return QStringLiteral("invalid response");
        case Kind::UnsafeAPIKey:
            return QStringLiteral("unsafe key");
        }
    } catch (const DecodingError &e) {
        // Indexed by the error's kind as an integer, so the order of these names must follow the
        // order of the kinds; the same holds for the network names below.
        static const char *const kinds[] = {"KeyNotFound", "ValueNotFound", "TypeMismatch",
                                            "DataCorrupted"};
        return QStringLiteral("decoding %1 @%2")
            .arg(QLatin1String(kinds[int(e.kind())]), e.path().toString());
    } catch (const NetworkError &e) {
        static const char *const kinds[] = {"TimedOut", "Offline", "InsecureRedirect", "TooManyRedirects", "Tls",
                                            "ResponseTooLarge", "Other"};
        return QStringLiteral("network %1").arg(QLatin1String(kinds[int(e.kind())]));
    } catch (...) {
    }
    // Reached by any other exception type, and by an APIError whose kind the switch does not list.
    return QStringLiteral("unexpected error");
}

template<typename T>
QString outcomeOf(QCoro::Task<T> task)
{
    return outcomeOf(runTaskForError(std::move(task)));
}
