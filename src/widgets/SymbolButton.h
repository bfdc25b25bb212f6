#pragma once

#include <QPushButton>

// A push button with a symbol before its text, the two centred together with the gap the button
// sizes itself for. Mirrored right to left it is the mirror image of its left-to-right self: the
// symbol on the right, the text on its left. Qt's own button draws the text there against the
// left border, away from its symbol, once the button is wider than they are (a button stretched
// to the screen's width, or held at the style's minimum width).
class SymbolButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
