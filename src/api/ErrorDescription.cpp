/*
 * Turns a captured exception into user text by rethrowing it and catching each known type; null
 * gives an empty string.
 */
#include "ErrorDescription.h"

#include "DecodingError.h"
#include "NetworkError.h"
#include "StatusPageAPI.h"

QString errorDescription(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const StatusPageAPI::APIError &e) {
        return e.description();
    } catch (const NetworkError &e) {
        return e.description();
    } catch (const DecodingError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unknown error occurred.");
}
