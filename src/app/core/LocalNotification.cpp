/*
 * Joins the subtitle and body a line apart, then caps the result at longestText code units
 * followed by an ellipsis.
 */
#include "LocalNotification.h"

QString LocalNotification::text() const
{
    QString text = subtitle;
    if (!body.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + body;
    if (text.size() <= longestText)
        return text;
    qsizetype length = longestText;
    // Cuts one unit earlier when the cut would fall inside a surrogate pair, so no half character
    // is left.
    if (text.at(length).isLowSurrogate() && text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    return text + QChar(0x2026);
}
