#include "MetricBadge.h"

#include "SymbolIcon.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

MetricBadge::MetricBadge(const MetricBadgeContent& content, QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_value(new QLabel(this))
    , m_label(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_value->setTextFormat(Qt::PlainText);
    m_label->setTextFormat(Qt::PlainText);
    m_value->setFont(textStyleFont(TextStyle::caption, true));
    m_label->setFont(textStyleFont(TextStyle::caption2));
    setTextColour(m_label, tintColor(Tint::secondary, this));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_value);
    texts->addWidget(m_label);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(6);
    line->addWidget(m_icon);
    line->addLayout(texts);
    setContent(content);
}

void MetricBadge::setContent(const MetricBadgeContent& content)
{
    m_content = content;
    m_value->setText(content.value);
    m_label->setText(content.label);
    setAccessibleName(content.label + u' ' + content.value);
    paintIcon();
    update();
}

void MetricBadge::paintIcon()
{
    // The icon takes the text colour, not the badge colour.
    const int size = QFontMetrics(textStyleFont(TextStyle::caption)).height();
    m_icon->setPixmap(symbolPixmap({m_content.icon, Tint::primary}, size, this));
    m_icon->setAccessibleName(m_content.label);
}

void MetricBadge::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcon();
}

void MetricBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tintColor(m_content.colour, this);
    fill.setAlphaF(0.12f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}
