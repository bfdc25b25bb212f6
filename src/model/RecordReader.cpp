#include "RecordReader.h"

#include "KeyConversion.h"
#include "ServiceDate.h"

#include <QHash>
#include <QJsonObject>


namespace {

// The service repeats the same few dozen member names in every record; converting each once per
// thread saves most of the reading cost. Bounded, so hostile answers cannot grow it without end.
const QString& convertedKey(const QString& wireKey)
{
    thread_local QHash<QString, QString> cache;
    auto it = cache.constFind(wireKey);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 2048)
        cache.clear();
    return *cache.insert(wireKey, KeyConversion::fromSnakeCase(wireKey));
}

} // namespace

RecordReader::RecordReader(const QJsonValue& value, const CodingPath& path)
    : m_path(&path)
{
    const QJsonObject object = JsonDecoding::requireObject(value, path);
    m_members.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        QString wireKey = it.key();
        QString key = convertedKey(wireKey);
        m_members.append(Member{std::move(key), std::move(wireKey), it.value()});
    }
}

const RecordReader::Member* RecordReader::find(QStringView key) const
{
    // Two wire keys may convert to one name (created_at and createdAt); the later one wins.
    for (qsizetype i = m_members.size() - 1; i >= 0; --i) {
        if (m_members[i].key == key)
            return &m_members[i];
    }
    return nullptr;
}

QString RecordReader::wireKeyFor(QStringView key) const
{
    if (const Member* member = find(key))
        return member->wireKey;
    return KeyConversion::toSnakeCase(key);
}

QJsonValue RecordReader::value(QStringView key) const
{
    const Member* member = find(key);
    return member ? member->value : QJsonValue(QJsonValue::Undefined);
}

bool RecordReader::contains(QStringView key) const
{
    return find(key) != nullptr;
}

bool RecordReader::isAbsentOrNull(QStringView key) const
{
    const Member* member = find(key);
    return !member || member->value.isNull();
}

CodingPath RecordReader::pathFor(QStringView key) const
{
    return m_path->appendingKey(wireKeyFor(key));
}

// --- plain values -------------------------------------------------------------------------

std::optional<qint64> RecordReader::integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() is exact for integers the parser kept as 64-bit, converts an integral double in
    // range, and gives the default for anything else; two defaults tell "not an integer" apart.
    const qint64 integer = value.toInteger(0);
    if (integer != 0 || value.toInteger(1) == 0)
        return integer;
    return std::nullopt;
}

QString RecordReader::readString(const QJsonValue& value, const CodingPath& path)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"a text");
    throw DecodingError::typeMismatch(path, u"a text", value);
}

qint64 RecordReader::readInteger(const QJsonValue& value, const CodingPath& path)
{
    if (const auto integer = integerValue(value))
        return *integer;
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"an integer");
    throw DecodingError::typeMismatch(path, u"an integer", value);
}

double RecordReader::readDouble(const QJsonValue& value, const CodingPath& path)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"a number");
    throw DecodingError::typeMismatch(path, u"a number", value);
}

bool RecordReader::readBool(const QJsonValue& value, const CodingPath& path)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNull() || value.isUndefined())
        throw DecodingError::valueNotFound(path, u"a flag");
    throw DecodingError::typeMismatch(path, u"a flag", value);
}

QDateTime JsonDecoder<QDateTime>::decode(const QJsonValue& v, const CodingPath& p)
{
    return decodeServiceDate(v, p);
}

// --- members ------------------------------------------------------------------------------

QString RecordReader::requiredString(QStringView key) const
{
    return required<QString>(key);
}

std::optional<QString> RecordReader::optionalString(QStringView key) const
{
    return optional<QString>(key);
}

qint64 RecordReader::requiredInteger(QStringView key) const
{
    return required<qint64>(key);
}

std::optional<qint64> RecordReader::optionalInteger(QStringView key) const
{
    return optional<qint64>(key);
}

double RecordReader::requiredDouble(QStringView key) const
{
    return required<double>(key);
}

std::optional<double> RecordReader::optionalDouble(QStringView key) const
{
    return optional<double>(key);
}

bool RecordReader::requiredBool(QStringView key) const
{
    return required<bool>(key);
}

std::optional<bool> RecordReader::optionalBool(QStringView key) const
{
    return optional<bool>(key);
}

QDateTime RecordReader::requiredDate(QStringView key) const
{
    return required<QDateTime>(key);
}

std::optional<QDateTime> RecordReader::optionalDate(QStringView key) const
{
    return optional<QDateTime>(key);
}

std::optional<QUrl> RecordReader::optionalUrl(QStringView key) const
{
    const std::optional<QString> text = optionalString(key);
    if (!text)
        return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    if (text->isEmpty() || !url.isValid())
        throw DecodingError::dataCorrupted(pathFor(key), QStringLiteral("Invalid URL string."));
    return url;
}

QString RecordReader::requiredFlexibleIdentifier(QStringView key) const
{
    const QJsonValue v = value(key);
    if (const auto integer = integerValue(v))
        return QString::number(*integer);
    return requiredString(key);
}
