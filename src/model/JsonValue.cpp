/*
 * Implements JsonValue's queries on the parser's elements, using JsonValueAccess to turn the
 * opaque handle into an element or iterator and back. Each accessor checks isUndefined before
 * converting, because element() needs a defined value. A value of the wrong type gives an empty or
 * zero result rather than an error. The iterators store only the handle and rebuild the parser's
 * iterator on every step.
 */
#include "JsonValue.h"

#include "JsonValueAccess.h"

using simdjson::dom::element_type;

JsonValue::Type JsonValue::type() const
{
    if (isUndefined())
        return Type::Undefined;
    // All three numeric element kinds report as Number, so callers cannot tell integers from
    // doubles here.
    switch (JsonValueAccess::element(*this).type()) {
    case element_type::ARRAY:
        return Type::Array;
    case element_type::OBJECT:
        return Type::Object;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return Type::Number;
    case element_type::STRING:
        return Type::String;
    case element_type::BOOL:
        return Type::Bool;
    case element_type::NULL_VALUE:
        break;
    }
    // Reached for null and for any element kind the switch does not list.
    return Type::Null;
}

std::string_view JsonValue::utf8() const
{
    if (isUndefined())
        return {};
    std::string_view text;
    // A nonzero error code means the element is not a string, and then the empty view is returned.
    // A text view points into the parser's buffer and is valid only until the next parse.
    if (JsonValueAccess::element(*this).get_string().get(text))
        return {};
    return text;
}

QString JsonValue::toString() const
{
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

double JsonValue::toDouble() const
{
    if (isUndefined())
        return 0;
    double number = 0;
    // The parser's get_double accepts integer elements as well. Non-numbers report an error and
    // give 0.
    if (JsonValueAccess::element(*this).get_double().get(number))
        return 0;
    return number;
}

JsonValue::Elements JsonValue::elements() const
{
    simdjson::dom::array array;
    if (isUndefined() || JsonValueAccess::element(*this).get_array().get(array))
        return {};
    return {JsonValueAccess::wrap(array.begin()), JsonValueAccess::wrap(array.end()), qsizetype(array.size())};
}

JsonValue JsonValue::ElementIterator::operator*() const
{
    return JsonValueAccess::value(*JsonValueAccess::iterator(*this));
}

JsonValue::ElementIterator& JsonValue::ElementIterator::operator++()
{
    // Converts back to the parser's iterator, advances it, and stores the new position in this
    // handle.
    auto it = JsonValueAccess::iterator(*this);
    ++it;
    *this = JsonValueAccess::wrap(it);
    return *this;
}

JsonValue::Members JsonValue::members() const
{
    simdjson::dom::object object;
    if (isUndefined() || JsonValueAccess::element(*this).get_object().get(object))
        return {};
    return {JsonValueAccess::wrap(object.begin()), JsonValueAccess::wrap(object.end()), qsizetype(object.size())};
}

std::string_view JsonValue::MemberIterator::key() const
{
    return JsonValueAccess::iterator(*this).key();
}

JsonValue JsonValue::MemberIterator::value() const
{
    return JsonValueAccess::value(JsonValueAccess::iterator(*this).value());
}

JsonValue::MemberIterator& JsonValue::MemberIterator::operator++()
{
    auto it = JsonValueAccess::iterator(*this);
    ++it;
    *this = JsonValueAccess::wrap(it);
    return *this;
}

// This is a linear scan over every member that keeps the last match. For example, with
// {"a":1,"a":2}, member("a") gives 2. If no key matches, found stays default-constructed, which is
// undefined. Each lookup costs one pass over the object.
JsonValue JsonValue::member(std::string_view key) const
{
    // The parser's own lookup returns the first of two equal keys; a later member wins here.
    JsonValue found;
    const Members all = members();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.key() == key)
            found = it.value();
    }
    return found;
}
