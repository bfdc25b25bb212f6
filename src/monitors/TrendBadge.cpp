#include "TrendBadge.h"

#include "TextStyle.h"
#include "Tint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TrendBadge::TrendBadge(const TrendBadgeContent& content, QWidget* parent)
    : QWidget(parent)
    , m_arrow(new QLabel(this))
    , m_trend(new QLabel(this))
    , m_label(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_trend->setTextFormat(Qt::PlainText);
    m_label->setTextFormat(Qt::PlainText);
    m_trend->setFont(textStyleFont(TextStyle::caption, true));
    m_label->setFont(textStyleFont(TextStyle::caption2));
    setTextColour(m_label, tintColor(Tint::secondary, this));

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(4);
    line->addWidget(m_arrow);
    line->addWidget(m_trend);
    line->addWidget(m_label);
    setContent(content);
}

void TrendBadge::setContent(const TrendBadgeContent& content)
{
    m_content = content;
    m_trend->setText(content.trend);
    m_label->setText(content.label);
    setAccessibleName(content.label + u' ' + content.trend);
    paintArrow();
    update();
}

void TrendBadge::paintArrow()
{
    const int size = QFontMetrics(textStyleFont(TextStyle::caption)).height();
    m_arrow->setPixmap(symbolPixmap({m_content.arrow, Tint::primary}, size, this));
    m_arrow->setAccessibleName(m_content.trend);
}

void TrendBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintArrow();
}

void TrendBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tintColor(m_content.colour, this);
    fill.setAlphaF(0.12f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}
