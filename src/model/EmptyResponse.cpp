#include "EmptyResponse.h"

#include <QtGlobal>

EmptyResponse JsonDecoder<EmptyResponse>::decode(const QJsonValue& value, const CodingPath& path)
{
    Q_UNUSED(value);
    Q_UNUSED(path);
    return {};
}
