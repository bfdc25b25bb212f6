/*
 * Reading an EmptyResponse ignores the value and path, so it never fails.
 */
#include "EmptyResponse.h"

#include <QtGlobal>

EmptyResponse JsonDecoder<EmptyResponse>::decode(const JsonValue& value, const CodingPath& path)
{
    Q_UNUSED(value);
    Q_UNUSED(path);
    return {};
}
