/*
 * Text is stored only in roots and copies. A borrowed child points at its parent and holds a key
 * or an index, and toString walks that chain to build the text when an error needs it. Copying or
 * assigning always flattens the path to text, so a stored path never points at a borrowed parent.
 */
#include "CodingPath.h"

CodingPath::CodingPath(QString text)
    : m_text(std::move(text))
{
}

CodingPath::CodingPath(const CodingPath& other)
    : m_text(other.toString())
{
}

CodingPath& CodingPath::operator=(const CodingPath& other)
{
    if (this != &other) {
        m_text = other.toString();
        m_parent = nullptr;
        m_key = {};
        m_index = -1;
    }
    return *this;
}

CodingPath CodingPath::appendingKey(QStringView key) const
{
    return CodingPath(borrowingKey(key).toString());
}

CodingPath CodingPath::appendingIndex(qsizetype index) const
{
    return CodingPath(borrowingIndex(index).toString());
}

CodingPath CodingPath::borrowingKey(QStringView key) const
{
    CodingPath child;
    child.m_parent = this;
    child.m_key = key;
    return child;
}

CodingPath CodingPath::borrowingIndex(qsizetype index) const
{
    CodingPath child;
    child.m_parent = this;
    child.m_index = index;
    return child;
}

bool CodingPath::isEmpty() const
{
    return !m_parent && m_text.isEmpty();
}

void CodingPath::appendTo(QString& text) const
{
    if (!m_parent) {
        text.append(m_text);
        return;
    }
    m_parent->appendTo(text);
    // An index adds "[3]" with no dot, and a key adds a dot unless the text so far is empty. So
    // root "data", then index 3, then key created_at gives data[3].created_at.
    if (m_index >= 0) {
        text.append(u'[').append(QString::number(m_index)).append(u']');
    } else {
        if (!text.isEmpty())
            text.append(u'.');
        text.append(m_key);
    }
}

QString CodingPath::toString() const
{
    if (!m_parent)
        return m_text;
    QString text;
    appendTo(text);
    return text;
}
