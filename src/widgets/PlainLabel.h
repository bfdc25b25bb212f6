#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label whose text is shown as written: never read as markup, so a name or an error from the
// service cannot format the screen or load anything (setPlainText).
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// Shows `text` in `label` as written. A label lays out all of its text at every paint: what draws
// nothing (LeftOutText) is left out, and a text longer than longestLabel code units is
// cut there with an ellipsis. A screen reader reads the whole text.
void setPlainText(QLabel* label, const QString& text);

// More than any name or note a screen shows; a description of this length takes a few screens.
constexpr qsizetype longestLabel = 20000;

// A tooltip that shows `text` as written: escaped and marked as rich text, so it is never read as
// markup and "&" shows as "&" (an escaped tip that Qt takes for plain text would show "&amp;").
// A text longer than any tip can show is cut (MarqueeText::bounded).
QString plainToolTip(const QString& text);

// Gives `widget` that tooltip, and `text` itself as what a screen reader reads for the widget's
// description: without one a screen reader reads the tooltip, which here is markup.
void setPlainToolTip(QWidget* widget, const QString& text);
