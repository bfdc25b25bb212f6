#include "CodingPath.h"

CodingPath::CodingPath(QString text)
    : m_text(std::move(text))
{
}

CodingPath CodingPath::appendingKey(QStringView key) const
{
    if (m_text.isEmpty())
        return CodingPath(key.toString());
    QString text;
    text.reserve(m_text.size() + 1 + key.size());
    text.append(m_text).append(u'.').append(key);
    return CodingPath(std::move(text));
}

CodingPath CodingPath::appendingIndex(qsizetype index) const
{
    return CodingPath(m_text + u'[' + QString::number(index) + u']');
}
