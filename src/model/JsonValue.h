#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// Where a value sits in a parsed answer: the parser's document and a position in it. The layout
// of the parser's own element handle, which JsonValueAccess converts to and from.
struct JsonHandle
{
    const void* document = nullptr;
    std::size_t index = 0;
};

// One value inside an answer parsed by JsonParser: a small handle, copied freely, valid until
// that parser reads its next answer. A default-constructed value is "undefined" (an absent
// member). Texts are UTF-8 views into the parser's buffer; `toString()` copies one out.
//
// The record readers work on it through RecordReader; this class only offers what the generic
// list and map readers and a few lenient fields need.
class JsonValue
{
public:
    enum class Type { Undefined, Null, Bool, Number, String, Array, Object };

    JsonValue() = default;

    Type type() const;
    bool isUndefined() const { return !m_handle.document; }
    bool isNull() const { return type() == Type::Null; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Number; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // The text of a string (empty for any other value).
    QString toString() const;
    std::string_view utf8() const;
    // Any number as a double (0 for any other value).
    double toDouble() const;

    // An array's elements, in order.
    class ElementIterator
    {
    public:
        JsonValue operator*() const;
        ElementIterator& operator++();
        bool operator==(const ElementIterator& other) const
        {
            return m_handle.document == other.m_handle.document && m_handle.index == other.m_handle.index;
        }

    private:
        friend class JsonValue;
        friend struct JsonValueAccess;
        JsonHandle m_handle;
    };
    struct Elements
    {
        ElementIterator first, last;
        qsizetype count;
        ElementIterator begin() const { return first; }
        ElementIterator end() const { return last; }
        qsizetype size() const { return count; }
    };
    // Only for an array; empty for anything else.
    Elements elements() const;

    // An object's members, in the order they arrived (duplicates included).
    class MemberIterator
    {
    public:
        std::string_view key() const;
        JsonValue value() const;
        MemberIterator& operator++();
        bool operator==(const MemberIterator& other) const
        {
            return m_handle.document == other.m_handle.document && m_handle.index == other.m_handle.index;
        }

    private:
        friend class JsonValue;
        friend struct JsonValueAccess;
        JsonHandle m_handle;
    };
    struct Members
    {
        MemberIterator first, last;
        qsizetype count;
        MemberIterator begin() const { return first; }
        MemberIterator end() const { return last; }
        qsizetype size() const { return count; }
    };
    // Only for an object; empty for anything else.
    Members members() const;

    // The last member named exactly `key` (no key conversion), or undefined.
    JsonValue member(std::string_view key) const;

private:
    friend struct JsonValueAccess;
    JsonHandle m_handle;
};
