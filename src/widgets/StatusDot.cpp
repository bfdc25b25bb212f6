/*
 * A fixed-size round widget filled with its colour, gray until set; setColour() repaints only on a
 * real change, and painting fills the whole rect with an antialiased ellipse, no outline.
 */
#include "StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_colour(Qt::gray)
{
    setFixedSize(diameter, diameter);
}

void StatusDot::setColour(const QColor& colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

QSize StatusDot::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawEllipse(QRectF(rect()));
}
