#include "KeyConversion.h"

#include <QStringList>

namespace KeyConversion {

QString fromSnakeCase(const QString& key)
{
    if (!key.contains(u'_'))
        return key;

    qsizetype first = 0;
    while (first < key.size() && key.at(first) == u'_')
        ++first;
    if (first == key.size())
        return key; // only underscores
    qsizetype last = key.size() - 1;
    while (key.at(last) == u'_')
        --last;

    const QStringView middle = QStringView(key).mid(first, last - first + 1);
    const QList<QStringView> words = middle.split(u'_', Qt::SkipEmptyParts);
    if (words.size() == 1)
        return key;

    QString result;
    result.reserve(key.size());
    result.append(QStringView(key).left(first));
    result.append(words.first().toString().toLower());
    for (qsizetype i = 1; i < words.size(); ++i) {
        result.append(words[i].left(1).toString().toUpper());
        result.append(words[i].mid(1).toString().toLower());
    }
    result.append(QStringView(key).mid(last + 1));
    return result;
}

QString toSnakeCase(QStringView name)
{
    QString result;
    result.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i > 0 && c.isUpper() && name.at(i - 1).isLower())
            result.append(u'_');
        result.append(c.toLower());
    }
    return result;
}

} // namespace KeyConversion
