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
    if (!wireKey.contains(u'_'))
        return wireKey; // converts to itself
    thread_local QHash<QString, QString> cache;
    auto it = cache.constFind(wireKey);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 2048)
        cache.clear();
    return *cache.insert(wireKey, KeyConversion::fromSnakeCase(wireKey));
}

} // namespace

RecordReader::Fields::Fields(std::initializer_list<QStringView> names)
{
    m_fields.reserve(qsizetype(names.size()));
    for (const QStringView name : names) {
        Field field{name.toString(), KeyConversion::toSnakeCase(name), true, {}, {}};
        if (field.snakeCase == field.name || KeyConversion::fromSnakeCase(field.snakeCase) != field.name)
            field.snakeCase.clear();
        field.lookUpName = KeyConversion::fromSnakeCase(field.name) == field.name;
        const auto latin1 = [](const QString& text) {
            for (const QChar c : text) {
                if (c.unicode() > 0xff)
                    return QByteArray();
            }
            return text.toLatin1();
        };
        field.nameLatin1 = latin1(field.name);
        field.snakeCaseLatin1 = latin1(field.snakeCase);
        m_fields.append(std::move(field));
    }
}

qsizetype RecordReader::Fields::indexOf(QStringView name, qsizetype hint) const
{
    // Records read their fields in the listed order, so the hint nearly always hits.
    const qsizetype count = m_fields.size();
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype i = (hint + step) % count;
        if (m_fields[i].name == name)
            return i;
    }
    return -1;
}

RecordReader::RecordReader(const QJsonValue& value, const CodingPath& path)
    : m_object(JsonDecoding::requireObject(value, path))
    , m_path(&path)
{
}

RecordReader::RecordReader(const QJsonValue& value, const CodingPath& path, const Fields& fields)
    : m_object(JsonDecoding::requireObject(value, path))
    , m_path(&path)
    , m_fields(&fields)
{
    m_slots.resize(fields.m_fields.size());
    findListedMembers(fields);
}

// The object keeps its members sorted by name, so a lookup by an exact spelling is a binary
// search that compares in place; naming every member would build a string for each. An exact
// snake_case name always sorts after the camelCase one (an underscore sorts after capitals), so
// once it is found the camelCase lookup cannot win.
void RecordReader::findListedMembers(const Fields& fields)
{
    const qsizetype memberCount = m_object.size();
    const auto begin = m_object.constBegin();
    const auto end = m_object.constEnd();
    QVarLengthArray<bool, 32> matched(memberCount, false);
    qsizetype matchedCount = 0;
    const auto record = [&](qsizetype field, QJsonObject::const_iterator it, QStringView wireKey) {
        const qsizetype index = it - begin;
        m_slots[field] = Found{index, wireKey};
        matched[index] = true;
        ++matchedCount;
    };
    // Each field's usual spelling first: the snake_case one where it differs, else the name.
    for (qsizetype i = 0; i < fields.m_fields.size() && matchedCount < memberCount; ++i) {
        const Fields::Field& field = fields.m_fields[i];
        if (!field.snakeCase.isEmpty()) {
            const auto it = field.snakeCaseLatin1.isEmpty() ? m_object.constFind(QStringView(field.snakeCase))
                                                            : m_object.constFind(QLatin1StringView(field.snakeCaseLatin1));
            if (it != end)
                record(i, it, field.snakeCase);
        } else if (field.lookUpName) {
            const auto it = field.nameLatin1.isEmpty() ? m_object.constFind(QStringView(field.name))
                                                       : m_object.constFind(QLatin1StringView(field.nameLatin1));
            if (it != end)
                record(i, it, field.name);
        }
    }
    // The camelCase spelling of a field not found yet, only while some member is unmatched.
    for (qsizetype i = 0; i < fields.m_fields.size() && matchedCount < memberCount; ++i) {
        const Fields::Field& field = fields.m_fields[i];
        if (m_slots[i].index >= 0 || field.snakeCase.isEmpty() || !field.lookUpName)
            continue;
        const auto it = field.nameLatin1.isEmpty() ? m_object.constFind(QStringView(field.name))
                                                   : m_object.constFind(QLatin1StringView(field.nameLatin1));
        if (it != end)
            record(i, it, field.name);
    }
    if (matchedCount == memberCount)
        return;
    // Members under any other spelling (STATUS_PAGE_ID, user_ID), or not read at all.
    for (qsizetype index = 0; index < memberCount; ++index) {
        if (matched[index])
            continue;
        QString wireKey = (begin + index).key();
        const qsizetype field = fields.indexOf(convertedKey(wireKey), 0);
        if (field < 0 || m_slots[field].index > index)
            continue;
        // A QString keeps its text in place when the array moves it, so the view stays valid.
        m_wireKeys.append(std::move(wireKey));
        m_slots[field] = Found{index, m_wireKeys.last()};
    }
}

void RecordReader::convertAllMembers() const
{
    if (m_converted)
        return;
    m_converted = true;
    const auto begin = m_object.constBegin();
    m_members.reserve(m_object.size());
    for (qsizetype index = 0; index < m_object.size(); ++index) {
        QString wireKey = (begin + index).key();
        QString key = convertedKey(wireKey);
        m_members.append(Member{std::move(key), std::move(wireKey), index});
    }
}

RecordReader::Found RecordReader::find(QStringView key) const
{
    if (m_fields) {
        const qsizetype field = m_fields->indexOf(key, m_cursor);
        if (field >= 0) {
            m_cursor = field + 1;
            return m_slots[field];
        }
    }
    convertAllMembers();
    // Two wire keys may convert to one name (created_at and createdAt); the later one wins.
    for (qsizetype i = m_members.size() - 1; i >= 0; --i) {
        if (m_members[i].key == key)
            return Found{m_members[i].index, m_members[i].wireKey};
    }
    return {};
}

QString RecordReader::wireKeyFor(QStringView key) const
{
    const Found member = find(key);
    if (member.index >= 0)
        return member.wireKey.toString();
    return KeyConversion::toSnakeCase(key);
}

QJsonValue RecordReader::value(QStringView key) const
{
    const Found member = find(key);
    return member.index >= 0 ? QJsonValue(valueAt(member.index)) : QJsonValue(QJsonValue::Undefined);
}

bool RecordReader::contains(QStringView key) const
{
    return find(key).index >= 0;
}

bool RecordReader::isAbsentOrNull(QStringView key) const
{
    const Found member = find(key);
    return member.index < 0 || valueAt(member.index).isNull();
}

CodingPath RecordReader::pathFor(QStringView key) const
{
    return m_path->appendingKey(wireKeyFor(key));
}

// --- plain values -------------------------------------------------------------------------
// Written once for a QJsonValue and for a member read in place (QJsonValueConstRef), which
// spares a copy of every member value.

namespace {

template <typename Value>
bool isMissing(const Value& value)
{
    const QJsonValue::Type type = value.type();
    return type == QJsonValue::Null || type == QJsonValue::Undefined;
}

template <typename Value>
std::optional<qint64> integerFrom(const Value& value)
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

struct ReadString
{
    template <typename Value>
    QString operator()(const Value& value, const CodingPath& path) const
    {
        if (value.isString())
            return value.toString();
        if (isMissing(value))
            throw DecodingError::valueNotFound(path, u"a text");
        throw DecodingError::typeMismatch(path, u"a text", QJsonValue(value));
    }
};

struct ReadInteger
{
    template <typename Value>
    qint64 operator()(const Value& value, const CodingPath& path) const
    {
        if (const auto integer = integerFrom(value))
            return *integer;
        if (isMissing(value))
            throw DecodingError::valueNotFound(path, u"an integer");
        throw DecodingError::typeMismatch(path, u"an integer", QJsonValue(value));
    }
};

struct ReadDouble
{
    template <typename Value>
    double operator()(const Value& value, const CodingPath& path) const
    {
        if (value.isDouble())
            return value.toDouble();
        if (isMissing(value))
            throw DecodingError::valueNotFound(path, u"a number");
        throw DecodingError::typeMismatch(path, u"a number", QJsonValue(value));
    }
};

struct ReadBool
{
    template <typename Value>
    bool operator()(const Value& value, const CodingPath& path) const
    {
        if (value.isBool())
            return value.toBool();
        if (isMissing(value))
            throw DecodingError::valueNotFound(path, u"a flag");
        throw DecodingError::typeMismatch(path, u"a flag", QJsonValue(value));
    }
};

struct ReadDate
{
    template <typename Value>
    QDateTime operator()(const Value& value, const CodingPath& path) const
    {
        return decodeServiceDate(value, path);
    }
};

} // namespace

std::optional<qint64> RecordReader::integerValue(const QJsonValue& value)
{
    return integerFrom(value);
}

QString RecordReader::readString(const QJsonValue& value, const CodingPath& path)
{
    return ReadString()(value, path);
}

qint64 RecordReader::readInteger(const QJsonValue& value, const CodingPath& path)
{
    return ReadInteger()(value, path);
}

double RecordReader::readDouble(const QJsonValue& value, const CodingPath& path)
{
    return ReadDouble()(value, path);
}

bool RecordReader::readBool(const QJsonValue& value, const CodingPath& path)
{
    return ReadBool()(value, path);
}

QDateTime JsonDecoder<QDateTime>::decode(const QJsonValue& v, const CodingPath& p)
{
    return decodeServiceDate(v, p);
}

// --- members ------------------------------------------------------------------------------

template <typename T, typename Read>
T RecordReader::requiredMember(QStringView key, Read read) const
{
    const Found member = find(key);
    if (member.index < 0)
        throw DecodingError::keyNotFound(pathFor(key), wireKeyFor(key));
    return read(valueAt(member.index), m_path->borrowingKey(member.wireKey));
}

template <typename T, typename Read>
std::optional<T> RecordReader::optionalMember(QStringView key, Read read) const
{
    const Found member = find(key);
    if (member.index < 0)
        return std::nullopt;
    const QJsonValueConstRef value = valueAt(member.index);
    if (value.isNull())
        return std::nullopt;
    return read(value, m_path->borrowingKey(member.wireKey));
}

QString RecordReader::requiredString(QStringView key) const
{
    return requiredMember<QString>(key, ReadString());
}

std::optional<QString> RecordReader::optionalString(QStringView key) const
{
    return optionalMember<QString>(key, ReadString());
}

qint64 RecordReader::requiredInteger(QStringView key) const
{
    return requiredMember<qint64>(key, ReadInteger());
}

std::optional<qint64> RecordReader::optionalInteger(QStringView key) const
{
    return optionalMember<qint64>(key, ReadInteger());
}

double RecordReader::requiredDouble(QStringView key) const
{
    return requiredMember<double>(key, ReadDouble());
}

std::optional<double> RecordReader::optionalDouble(QStringView key) const
{
    return optionalMember<double>(key, ReadDouble());
}

bool RecordReader::requiredBool(QStringView key) const
{
    return requiredMember<bool>(key, ReadBool());
}

std::optional<bool> RecordReader::optionalBool(QStringView key) const
{
    return optionalMember<bool>(key, ReadBool());
}

QDateTime RecordReader::requiredDate(QStringView key) const
{
    return requiredMember<QDateTime>(key, ReadDate());
}

std::optional<QDateTime> RecordReader::optionalDate(QStringView key) const
{
    return optionalMember<QDateTime>(key, ReadDate());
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
    const Found member = find(key);
    if (member.index >= 0) {
        if (const auto integer = integerFrom(valueAt(member.index)))
            return QString::number(*integer);
    }
    return requiredString(key);
}
