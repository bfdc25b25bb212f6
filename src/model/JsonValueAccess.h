#pragma once

#include "JsonValue.h"

#include <simdjson.h>

#include <bit>
#include <type_traits>

// The reading layer's own bridge between JsonValue's opaque handles and the parser's elements.
// Only the layer's sources include it, so the parser's large header stays out of everything else.
struct JsonValueAccess
{
    using Element = simdjson::dom::element;
    using ArrayIterator = simdjson::dom::array::iterator;
    using ObjectIterator = simdjson::dom::object::iterator;

    static_assert(sizeof(Element) == sizeof(JsonHandle) && std::is_trivially_copyable_v<Element>);
    static_assert(sizeof(ArrayIterator) == sizeof(JsonHandle) && std::is_trivially_copyable_v<ArrayIterator>);
    static_assert(sizeof(ObjectIterator) == sizeof(JsonHandle) && std::is_trivially_copyable_v<ObjectIterator>);

    // Only for a defined value.
    static Element element(const JsonValue& value) { return std::bit_cast<Element>(value.m_handle); }
    static JsonValue value(const Element& element)
    {
        JsonValue value;
        value.m_handle = std::bit_cast<JsonHandle>(element);
        return value;
    }

    static ArrayIterator iterator(const JsonValue::ElementIterator& it) { return std::bit_cast<ArrayIterator>(it.m_handle); }
    static JsonValue::ElementIterator wrap(const ArrayIterator& it)
    {
        JsonValue::ElementIterator result;
        result.m_handle = std::bit_cast<JsonHandle>(it);
        return result;
    }
    static ObjectIterator iterator(const JsonValue::MemberIterator& it) { return std::bit_cast<ObjectIterator>(it.m_handle); }
    static JsonValue::MemberIterator wrap(const ObjectIterator& it)
    {
        JsonValue::MemberIterator result;
        result.m_handle = std::bit_cast<JsonHandle>(it);
        return result;
    }
};
