/*
 * Paints a rounded, faintly tinted background behind a horizontal row that starts with a symbol
 * label and takes text labels appended after it. The shape, fill and symbol setters store their
 * values and ask for a repaint. The symbol pixmap is rebuilt from the stored name, tint and size
 * whenever the palette changes, so it follows theme switches. Subclasses may build labels with
 * makeText and place them in their own layouts under line().
 */
#include "FaintBadge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

FaintBadge::FaintBadge(QWidget* parent)
    : QWidget(parent)
    , m_line(new QHBoxLayout(this))
    , m_symbol(new QLabel(this))
{
    // The badge keeps its natural size; a row squeezes its other parts first.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_line->addWidget(m_symbol);
}

void FaintBadge::setShape(int hInset, int vInset, int cornerRadius, int spacing)
{
    m_line->setContentsMargins(hInset, vInset, hInset, vInset);
    m_line->setSpacing(spacing);
    // Only paintEvent reads the radius, so a repaint request is enough for it.
    m_cornerRadius = cornerRadius;
    update();
}

void FaintBadge::setFill(Tint tint, qreal opacity)
{
    m_fill = tint;
    m_opacity = opacity;
    update();
}

void FaintBadge::setSymbol(const QString& symbol, Tint tint, int size, const QString& accessibleName)
{
    m_symbolName = symbol;
    m_symbolTint = tint;
    m_symbolSize = size;
    m_symbol->setAccessibleName(accessibleName);
    paintSymbol();
}

QLabel* FaintBadge::makeText(TextStyle style, bool bold, Tint tint)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textStyleFont(style, bold));
    // Primary text keeps the inherited colour; only other tints get an explicit text colour.
    if (tint != Tint::primary)
        setTextColour(label, tintColor(tint, this));
    return label;
}

QLabel* FaintBadge::addText(TextStyle style, bool bold, Tint tint)
{
    QLabel* label = makeText(style, bold, tint);
    m_line->addWidget(label);
    return label;
}

void FaintBadge::paintSymbol()
{
    // Until setSymbol has given a name, the symbol label stays empty.
    if (!m_symbolName.isEmpty())
        m_symbol->setPixmap(symbolPixmap({m_symbolName, m_symbolTint}, m_symbolSize, this));
}

void FaintBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSymbol();
}

void FaintBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tintColor(m_fill, this);
    // The opacity scales the tint's own alpha: 0.12 on an opaque colour gives an alpha of 0.12.
    fill.setAlphaF(float(fill.alphaF() * m_opacity));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, fill);
}
