/*
 * Text helpers for casing, blank trimming and locale-free fixed-point numbers. The string
 * trimBlanks wraps the view one, and formatFixed prints through std::to_chars, which ignores the
 * locale.
 */
#include "TextFormat.h"

#include <QChar>

#include <array>
#include <charconv>
#include <cmath>

namespace {

bool isBlank(QChar c)
{
    // Line breaks are neither a tab nor Separator_Space, so trimming keeps them.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString capitalizeWords(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool atWordStart = true;
    for (const QChar c : text) {
        // isSpace also counts line breaks, so a word after a newline is capitalized too.
        if (c.isSpace()) {
            out += c;
            atWordStart = true;
        } else {
            out += atWordStart ? c.toUpper() : c.toLower();
            atWordStart = false;
        }
    }
    return out;
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimBlanks(const QString& text)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    // When nothing was cut, `text` itself is returned, so no new string is built.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString formatFixed(double value, int decimals, bool plusSign)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? (plusSign ? QStringLiteral("+inf") : QStringLiteral("inf")) : QStringLiteral("-inf");
    // The cap at 17 keeps the fixed output inside the 400-char buffer: DBL_MAX has 309 integer
    // digits, plus sign, point and 17 decimals.
    decimals = qBound(0, decimals, 17);
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // A result that rounds to negative zero, such as "-0.0", keeps its "-" and gets no "+".
    if (plusSign && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('+'));
    return text;
}
