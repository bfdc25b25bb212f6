#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

// A rounded, padded badge of a symbol and a text, both in one colour, on that colour at a low
// opacity: a status word with its symbol. The text is plain text and the badge's accessible name;
// the badge is never squeezed below its natural size.
class SymbolBadge : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolBadge(QWidget* parent = nullptr);

    // `font` is the text's font; the symbol is as tall as a line of it.
    void setBadge(const QString& symbol, const QString& text, const QColor& colour, qreal backgroundOpacity,
                  int hInset, int vInset, int cornerRadius, const QFont& font);

    QString text() const;
    QString symbol() const { return m_symbol; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_symbolLabel;
    QLabel* m_textLabel;
    QString m_symbol;
    QColor m_colour;
    qreal m_opacity = 0.15;
    int m_radius = 6;
};
