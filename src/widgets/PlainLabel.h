#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label whose text is shown as written: never read as markup, so a name or an error from the
// service cannot format the screen or load anything.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// A tooltip that shows `text` as written: escaped and marked as rich text, so it is never read as
// markup and "&" shows as "&" (an escaped tip that Qt takes for plain text would show "&amp;").
// A text longer than any tip can show is cut (MarqueeText::bounded).
QString plainToolTip(const QString& text);
