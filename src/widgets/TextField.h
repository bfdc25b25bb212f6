#pragma once

class QLineEdit;
class QWidget;

// A one-line field for a name or a title. It holds a text of any length: a plain QLineEdit cuts
// its text at 32,767 characters, so a longer name from the service would be saved back cut.
QLineEdit* textField(QWidget* parent = nullptr);
