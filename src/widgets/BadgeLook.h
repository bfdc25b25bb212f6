#pragma once

#include "TextStyle.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// A badge as a delegate paints it in a row: a short text in a colour, over the same colour made
// faint, on a rectangle with rounded corners; the look of the Badge widget for rows that are
// painted instead of built. The text is drawn as plain text on one line: a row gives its badges
// their full size and squeezes its title instead, and cuts a badge's text only where the text (from
// the service) is wider than the row can give.
struct BadgeLook
{
    QString text;
    QColor colour;
    qreal backgroundOpacity = 0.15;
    int hInset = 6;
    int vInset = 2;
    int cornerRadius = 4;
    TextStyle style = TextStyle::caption2;
    bool bold = false;

    QFont font() const { return textStyleFont(style, bold); }
    // The badge's size when its text is set in `font` (pass font(), kept by the caller when the
    // size is asked often): the whole text, however the screen's scale rounds its letters.
    QSize size(const QFont& font) const;
    // The text as paint() draws it into `rect`: whole in a rect of size(font), cut at its end in a
    // narrower one.
    QString shownText(const QRect& rect, const QFont& font) const;
    // Paints the badge into `rect` (of size(font)), its text centred.
    void paint(QPainter* painter, const QRect& rect, const QFont& font) const;
    // The same with the badge laid on `backdrop` first, for a badge whose faint fill must not take
    // the colour of what lies below it (a selected row's highlight).
    void paint(QPainter* painter, const QRect& rect, const QFont& font, const QColor& backdrop) const;

    bool operator==(const BadgeLook&) const = default;
};
