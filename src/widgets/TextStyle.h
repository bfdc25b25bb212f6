#pragma once

#include <QFont>

class QWidget;

// The app's type ramp: each style is the application font scaled and weighted, so every screen's
// headlines, captions and titles agree and follow the user's chosen font size.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

QFont textStyleFont(TextStyle style, bool bold = false);
void applyTextStyle(QWidget* widget, TextStyle style, bool bold = false);
// `base` made `factor` times as large, whether its size is set in points or, as some desktops set
// the application font, in pixels.
QFont scaledFont(const QFont& base, qreal factor);
