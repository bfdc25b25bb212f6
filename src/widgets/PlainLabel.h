#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label whose text is shown as written: never read as markup, so a name or an error from the
// service cannot format the screen or load anything.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
