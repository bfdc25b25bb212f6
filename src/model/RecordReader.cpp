#include "RecordReader.h"

#include "JsonValueAccess.h"
#include "KeyConversion.h"
#include "ServiceDate.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Element = simdjson::dom::element;
using simdjson::dom::element_type;

// Converting a key the service sends under an unusual spelling (STATUS_PAGE_ID) once per thread
// saves the work for every further record. Bounded, so hostile answers cannot grow it without end.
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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Member names are short: comparing in place beats a call to memcmp.
bool sameBytes(const char* a, const char* b, size_t size)
{
    for (; size >= 8; a += 8, b += 8, size -= 8) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Where a spelling sits in a field list's table: cheap, and distinct enough for a dozen names.
size_t spellingHash(std::string_view key)
{
    if (key.empty())
        return 0;
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return key.size() * 31 + first * 7 + last;
}

} // namespace

RecordReader::Fields::Fields(std::initializer_list<QStringView> names)
{
    m_fields.reserve(qsizetype(names.size()));
    for (const QStringView name : names) {
        Field field{name.toString(), KeyConversion::toSnakeCase(name)};
        if (field.snakeCase == field.name || KeyConversion::fromSnakeCase(field.snakeCase) != field.name)
            field.snakeCase.clear();
        m_fields.append(std::move(field));
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        if (!field.snakeCase.isEmpty())
            m_spellings.append(Spelling{field.snakeCase.toUtf8(), i, field.snakeCase});
        if (KeyConversion::fromSnakeCase(field.name) == field.name)
            m_spellings.append(Spelling{field.name.toUtf8(), i, field.name});
    }
    Q_ASSERT(m_spellings.size() < tableSize / 2);
    std::fill(std::begin(m_table), std::end(m_table), qint8(-1));
    for (qsizetype i = 0; i < m_spellings.size(); ++i) {
        const QByteArray& utf8 = m_spellings[i].utf8;
        size_t slot = spellingHash(std::string_view(utf8.constData(), size_t(utf8.size()))) % tableSize;
        while (m_table[slot] >= 0)
            slot = (slot + 1) % tableSize;
        m_table[slot] = qint8(i);
    }
}

bool RecordReader::Fields::isNamed(qsizetype field, QStringView name) const
{
    const QString& own = m_fields[field].name;
    return own.size() == name.size()
        && std::memcmp(own.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0;
}

qsizetype RecordReader::Fields::indexOf(QStringView name, qsizetype hint) const
{
    // Records read their fields in the listed order, so the hint nearly always hits.
    const qsizetype count = m_fields.size();
    for (qsizetype i = hint; i < count; ++i) {
        if (isNamed(i, name))
            return i;
    }
    for (qsizetype i = 0; i < hint && i < count; ++i) {
        if (isNamed(i, name))
            return i;
    }
    return -1;
}

qsizetype RecordReader::Fields::spellingOf(std::string_view key) const
{
    for (size_t slot = spellingHash(key) % tableSize;; slot = (slot + 1) % tableSize) {
        const qint8 index = m_table[slot];
        if (index < 0)
            return -1;
        const QByteArray& spelling = m_spellings[index].utf8;
        if (size_t(spelling.size()) == key.size() && sameBytes(spelling.constData(), key.data(), key.size()))
            return index;
    }
}

RecordReader::RecordReader(const JsonValue& value, const CodingPath& path)
    : m_object(value)
    , m_path(&path)
{
    JsonDecoding::requireObject(value, path);
}

RecordReader::RecordReader(const JsonValue& value, const CodingPath& path, const Fields& fields)
    : m_object(value)
    , m_path(&path)
    , m_fields(&fields)
{
    JsonDecoding::requireObject(value, path);
    m_slots.resize(fields.m_fields.size());
    findListedMembers(fields);
}

// One pass over the members, in the order they arrived, so a later member simply replaces an
// earlier one that converts to the same name.
void RecordReader::findListedMembers(const Fields& fields)
{
    // The constructor has checked it is an object.
    const simdjson::dom::object object = JsonValueAccess::element(m_object).get_object().value_unsafe();
    for (const simdjson::dom::key_value_pair member : object) {
        const qsizetype spelling = fields.spellingOf(member.key);
        if (spelling >= 0) {
            const Fields::Spelling& match = fields.m_spellings[spelling];
            m_slots[match.field] = Found{JsonValueAccess::value(member.value), match.text};
            continue;
        }
        // A key without inner underscores converts to itself, and the fields' own names were
        // compared above.
        if (member.key.find('_') == std::string_view::npos)
            continue;
        QString wireKey = fromUtf8(member.key);
        const qsizetype field = fields.indexOf(convertedKey(wireKey), 0);
        if (field < 0)
            continue;
        // A QString keeps its text in place when the array moves it, so the view stays valid.
        m_wireKeys.append(std::move(wireKey));
        m_slots[field] = Found{JsonValueAccess::value(member.value), m_wireKeys.last()};
    }
}

void RecordReader::convertAllMembers() const
{
    if (m_converted)
        return;
    m_converted = true;
    const JsonValue::Members members = m_object.members();
    m_members.reserve(members.size());
    for (auto it = members.begin(); it != members.end(); ++it) {
        QString wireKey = fromUtf8(it.key());
        QString key = convertedKey(wireKey);
        m_members.append(Member{std::move(key), std::move(wireKey), it.value()});
    }
}

RecordReader::Found RecordReader::find(QStringView key) const
{
    if (m_fields) {
        if (m_cursor < m_slots.size() && m_fields->isNamed(m_cursor, key))
            return m_slots[m_cursor++];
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
            return Found{m_members[i].value, m_members[i].wireKey};
    }
    return {};
}

QString RecordReader::wireKeyFor(QStringView key) const
{
    const Found member = find(key);
    if (!member.value.isUndefined())
        return member.wireKey.toString();
    return KeyConversion::toSnakeCase(key);
}

JsonValue RecordReader::value(QStringView key) const
{
    return find(key).value;
}

bool RecordReader::contains(QStringView key) const
{
    return !find(key).value.isUndefined();
}

bool RecordReader::isAbsentOrNull(QStringView key) const
{
    const JsonValue value = find(key).value;
    return value.isUndefined() || value.isNull();
}

CodingPath RecordReader::pathFor(QStringView key) const
{
    return m_path->appendingKey(wireKeyFor(key));
}

// --- plain values -------------------------------------------------------------------------

namespace {

std::optional<qint64> integerFrom(const Element& element)
{
    switch (element.type()) {
    case element_type::INT64:
        return element.get_int64().value_unsafe();
    case element_type::UINT64:
        // Only values past the signed range are kept unsigned.
        return std::nullopt;
    case element_type::DOUBLE: {
        // 17.0 and 1e2 are integers too, within the signed 64-bit range.
        const double d = element.get_double().value_unsafe();
        if (std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

[[noreturn]] void refuse(const JsonValue& value, const CodingPath& path, QStringView expected)
{
    const JsonValue::Type type = value.type();
    if (type == JsonValue::Type::Null || type == JsonValue::Type::Undefined)
        throw DecodingError::valueNotFound(path, expected);
    throw DecodingError::typeMismatch(path, expected, value);
}

// Each reader takes a present value (never undefined) and reads it in place.
struct ReadUtf8
{
    std::string_view operator()(const JsonValue& value, const CodingPath& path) const
    {
        std::string_view text;
        if (!JsonValueAccess::element(value).get_string().get(text))
            return text;
        refuse(value, path, u"a text");
    }
};

struct ReadString
{
    QString operator()(const JsonValue& value, const CodingPath& path) const
    {
        return fromUtf8(ReadUtf8()(value, path));
    }
};

struct ReadInteger
{
    qint64 operator()(const JsonValue& value, const CodingPath& path) const
    {
        if (const auto integer = integerFrom(JsonValueAccess::element(value)))
            return *integer;
        refuse(value, path, u"an integer");
    }
};

struct ReadDouble
{
    double operator()(const JsonValue& value, const CodingPath& path) const
    {
        double number = 0;
        // Any number reads; the parser refuses the ones past a double's range.
        if (!JsonValueAccess::element(value).get_double().get(number))
            return number;
        refuse(value, path, u"a number");
    }
};

struct ReadBool
{
    bool operator()(const JsonValue& value, const CodingPath& path) const
    {
        bool flag = false;
        if (!JsonValueAccess::element(value).get_bool().get(flag))
            return flag;
        refuse(value, path, u"a flag");
    }
};

struct ReadDate
{
    QDateTime operator()(const JsonValue& value, const CodingPath& path) const
    {
        return decodeServiceDate(value, path);
    }
};

} // namespace

std::optional<qint64> RecordReader::integerValue(const JsonValue& value)
{
    if (value.isUndefined())
        return std::nullopt;
    return integerFrom(JsonValueAccess::element(value));
}

QString RecordReader::readString(const JsonValue& value, const CodingPath& path)
{
    if (value.isUndefined())
        refuse(value, path, u"a text");
    return ReadString()(value, path);
}

qint64 RecordReader::readInteger(const JsonValue& value, const CodingPath& path)
{
    if (value.isUndefined())
        refuse(value, path, u"an integer");
    return ReadInteger()(value, path);
}

double RecordReader::readDouble(const JsonValue& value, const CodingPath& path)
{
    if (value.isUndefined())
        refuse(value, path, u"a number");
    return ReadDouble()(value, path);
}

bool RecordReader::readBool(const JsonValue& value, const CodingPath& path)
{
    if (value.isUndefined())
        refuse(value, path, u"a flag");
    return ReadBool()(value, path);
}

QDateTime JsonDecoder<QDateTime>::decode(const JsonValue& v, const CodingPath& p)
{
    return decodeServiceDate(v, p);
}

// --- members ------------------------------------------------------------------------------

template <typename T, typename Read>
T RecordReader::requiredMember(QStringView key, Read read) const
{
    const Found member = find(key);
    if (member.value.isUndefined())
        throw DecodingError::keyNotFound(pathFor(key), wireKeyFor(key));
    return read(member.value, m_path->borrowingKey(member.wireKey));
}

template <typename T, typename Read>
std::optional<T> RecordReader::optionalMember(QStringView key, Read read) const
{
    const Found member = find(key);
    if (member.value.isUndefined() || JsonValueAccess::element(member.value).is_null())
        return std::nullopt;
    return read(member.value, m_path->borrowingKey(member.wireKey));
}

QString RecordReader::requiredString(QStringView key) const
{
    return requiredMember<QString>(key, ReadString());
}

std::optional<QString> RecordReader::optionalString(QStringView key) const
{
    return optionalMember<QString>(key, ReadString());
}

std::optional<std::string_view> RecordReader::optionalUtf8(QStringView key) const
{
    return optionalMember<std::string_view>(key, ReadUtf8());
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

namespace {

// Where the host of an address with an authority ("scheme://user@host:port/...") lies in `text`:
// its start and length, or a length of -1 when there is no such host or it is an IP literal.
std::pair<qsizetype, qsizetype> hostSpan(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !QStringView(text).mid(colon).startsWith(u"://"))
        return {0, -1};
    const qsizetype authorityStart = colon + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < text.size() && !QStringView(u"/?#").contains(text.at(authorityEnd)))
        ++authorityEnd;
    const QStringView authority = QStringView(text).mid(authorityStart, authorityEnd - authorityStart);
    const qsizetype hostStart = authorityStart + authority.lastIndexOf(u'@') + 1;
    if (hostStart < authorityEnd && text.at(hostStart) == u'[')
        return {0, -1};
    qsizetype hostEnd = authorityEnd;
    const qsizetype portColon = QStringView(text).mid(hostStart, authorityEnd - hostStart).lastIndexOf(u':');
    if (portColon >= 0)
        hostEnd = hostStart + portColon;
    return {hostStart, hostEnd - hostStart};
}

// Whether every "%" in `text` starts an escape of two hexadecimal digits.
bool escapesAreWellFormed(QStringView text)
{
    const auto isHexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
        if (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2)))
            return false;
    }
    return true;
}

// A text that parses strictly as an address. A host written with percent-escapes
// ("st%61tus.example.com") is decoded first and then checked like any other host, so an escape
// can never turn into a character a host may not hold ("a%2Fb" stays unreadable); the rest of
// the address is read strictly either way. Only well-formed escapes are decoded: a lenient
// decoder reads "%gg%gg%gg.example.com" as another, real host. A host decoded from escapes is a
// name, never an IP literal ("%3A%3A1" does not become "[::1]"), and is decoded once: an escape
// that decodes to another escape ("st%2561tus") stays unreadable.
std::optional<QUrl> parseAddress(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (url.isValid())
        return url;

    const auto [hostStart, hostLength] = hostSpan(text);
    if (hostLength <= 0)
        return std::nullopt;
    const QString escapedHost = text.mid(hostStart, hostLength);
    if (!escapedHost.contains(u'%') || !escapesAreWellFormed(escapedHost))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString host = utf8.decode(QByteArray::fromPercentEncoding(escapedHost.toUtf8()));
    if (utf8.hasError() || host.contains(u':') || host.contains(u'[') || host.contains(u']'))
        return std::nullopt;

    // The rest of the address around a host that is known to be valid, then the decoded host.
    url = QUrl(text.left(hostStart) + QStringLiteral("host.invalid") + text.mid(hostStart + hostLength), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    url.setHost(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> RecordReader::optionalUrl(QStringView key) const
{
    const std::optional<QString> text = optionalString(key);
    if (!text)
        return std::nullopt;
    std::optional<QUrl> url = parseAddress(*text);
    if (!url)
        throw DecodingError::dataCorrupted(pathFor(key), QStringLiteral("Invalid URL string."));
    return url;
}

QString RecordReader::requiredFlexibleIdentifier(QStringView key) const
{
    if (const auto integer = integerValue(find(key).value))
        return QString::number(*integer);
    return requiredString(key);
}
