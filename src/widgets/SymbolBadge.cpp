/*
 * Lays out a row of a symbol label and a plain-text label inside padding, and paints a rounded
 * fill of the badge's colour behind them. setBadge sets everything at once: the insets become the
 * layout's margins, the symbol is rendered at the font's line height and the widget's pixel ratio,
 * and the minimum size is pinned to the resulting hint. paintEvent reads only the stored colour,
 * opacity and radius.
 */
#include "SymbolBadge.h"

#include "SymbolIcon.h"
#include "Tint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

SymbolBadge::SymbolBadge(QWidget* parent)
    : QWidget(parent)
    , m_symbolLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    m_symbolLabel->setObjectName(QStringLiteral("symbol"));
    m_textLabel->setObjectName(QStringLiteral("text"));
    // Plain text, so a status word holding "<" or "&" shows as sent and is never read as rich
    // text.
    m_textLabel->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(4);
    row->addWidget(m_symbolLabel);
    row->addWidget(m_textLabel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolBadge::setBadge(const QString& symbol, const QString& text, const QColor& colour,
                           qreal backgroundOpacity, int hInset, int vInset, int cornerRadius, const QFont& font)
{
    m_symbol = symbol;
    m_colour = colour;
    m_opacity = backgroundOpacity;
    m_radius = cornerRadius;
    layout()->setContentsMargins(hInset, vInset, hInset, vInset);
    m_textLabel->setFont(font);
    m_textLabel->setText(text);
    setTextColour(m_textLabel, colour);
    const int size = QFontMetrics(font).height();
    m_symbolLabel->setProperty("symbolName", symbol);
    m_symbolLabel->setPixmap(SymbolIcon::pixmap(symbol, size, colour, devicePixelRatioF()));
    m_symbolLabel->setFixedSize(size, size);
    m_symbolLabel->setAccessibleName(text);
    setAccessibleName(text);
    // The hint now reflects the new margins, font and text; with the fixed size policy, no layout
    // can squeeze the badge below it.
    setMinimumSize(sizeHint());
    update();
}

QString SymbolBadge::text() const
{
    return m_textLabel->text();
}

void SymbolBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = m_colour;
    // The alpha is replaced, not multiplied: an opacity of 0.15 gives 0.15 even when the colour is
    // itself translucent.
    background.setAlphaF(float(m_opacity));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, background);
}
