#pragma once

#include "TextStyle.h"
#include "Tint.h"

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A compact badge: a symbol and one or more texts in a line, on a tint made faint and clipped to
// a rounded rectangle. The metrics badges and the detail view's status badge are drawn this way;
// each decides which texts it holds and in which colours.
class FaintBadge : public QWidget
{
    Q_OBJECT

public:
    explicit FaintBadge(QWidget* parent = nullptr);

    // Space around the contents, the corner radius and the space between symbol and texts.
    void setShape(int hInset, int vInset, int cornerRadius, int spacing);
    // The background: `tint` at `opacity`.
    void setFill(Tint tint, qreal opacity);
    // The symbol at the left, `size` points high; its accessible name says what it stands for.
    void setSymbol(const QString& symbol, Tint tint, int size, const QString& accessibleName);

    // Appends a plain-text label to the line, after the symbol and the texts before it.
    QLabel* addText(TextStyle style, bool bold, Tint tint = Tint::primary);

    QLabel* symbolLabel() const { return m_symbol; }
    Tint fill() const { return m_fill; }

protected:
    QHBoxLayout* line() const { return m_line; }
    // A plain-text label of this badge, not yet placed in a layout.
    QLabel* makeText(TextStyle style, bool bold, Tint tint = Tint::primary);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    QHBoxLayout* m_line;
    QLabel* m_symbol;
    QString m_symbolName;
    Tint m_symbolTint = Tint::primary;
    int m_symbolSize = 0;
    Tint m_fill = Tint::blue;
    qreal m_opacity = 0.12;
    int m_cornerRadius = 8;
};
