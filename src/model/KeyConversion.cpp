/*
 * Converts between snake_case keys and camelCase names. fromSnakeCase keeps leading and trailing
 * underscore runs, lower-cases every word, and capitalises every word after the first. toSnakeCase
 * lower-cases everything and puts an underscore before an uppercase letter that follows a
 * lowercase one.
 */
#include "KeyConversion.h"

namespace KeyConversion {

namespace {

// Appends `word` lower-cased, its first letter upper-cased when `capitalise`. Keys are almost
// always ASCII, which needs no temporary strings.
void appendWord(QString& result, QStringView word, bool capitalise)
{
    bool ascii = true;
    for (const QChar c : word)
        ascii = ascii && c.unicode() < 0x80;
    // A single non-ASCII character sends the whole word through QString's Unicode case mapping.
    if (!ascii) {
        if (capitalise) {
            // left(1) is one UTF-16 unit, so the capital is taken from that unit alone.
            result.append(word.left(1).toString().toUpper());
            result.append(word.mid(1).toString().toLower());
        } else {
            result.append(word.toString().toLower());
        }
        return;
    }
    // The ASCII path changes only letters; digits and other characters are copied unchanged.
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = word[i].unicode();
        if (i == 0 && capitalise) {
            if (c >= u'a' && c <= u'z')
                c = c - u'a' + u'A';
        } else if (c >= u'A' && c <= u'Z') {
            c = c - u'A' + u'a';
        }
        result.append(QChar(c));
    }
}

} // namespace

QString fromSnakeCase(const QString& key)
{
    const qsizetype underscore = key.indexOf(u'_');
    // With no underscore the key is returned as it is, case included, so "Status" stays "Status".
    if (underscore < 0)
        return key;

    qsizetype first = 0;
    while (first < key.size() && key.at(first) == u'_')
        ++first;
    if (first == key.size())
        return key; // only underscores
    qsizetype last = key.size() - 1;
    // This loop stops, because the character at first is known not to be an underscore.
    while (key.at(last) == u'_')
        --last;
    // One word between the underscore runs: nothing to convert.
    if (QStringView(key).mid(first, last - first + 1).indexOf(u'_') < 0)
        return key;

    QString result;
    result.reserve(key.size());
    result.append(QStringView(key).left(first));
    bool firstWord = true;
    qsizetype i = first;
    while (i <= last) {
        if (key.at(i) == u'_') {
            // Runs of inner underscores are skipped, so "a__b" becomes "aB". Another example:
            // "__user_ID_" has first 2 and last 8, its words "user" and "ID" become "user" and
            // "Id", and the result is "__userId_".
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end <= last && key.at(end) != u'_')
            ++end;
        appendWord(result, QStringView(key).mid(i, end - i), !firstWord);
        firstWord = false;
        i = end;
    }
    result.append(QStringView(key).mid(last + 1));
    return result;
}

// Only a lowercase-to-uppercase step gets an underscore. So "createdAt" gives "created_at",
// "URLPath" gives "urlpath", and "item2Id" gives "item2id", because a digit is not lowercase.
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
