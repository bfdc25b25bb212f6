/*
 * Draws a faint full ring with a 100-degree arc over it in the window text colour; a timer started
 * on show and stopped on hide moves the arc 30 degrees every 60 ms and repaints.
 */
#include "BusyIndicator.h"

#include <QPainter>

BusyIndicator::BusyIndicator(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make one turn, so the arc goes round every 720 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

QSize BusyIndicator::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal penWidth = qMax(2.0, m_diameter / 8.0);
    const QRectF box = QRectF(rect()).adjusted(penWidth, penWidth, -penWidth, -penWidth);

    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.15f);
    painter.setPen(QPen(track, penWidth));
    painter.drawEllipse(box);

    QPen arc(palette().color(QPalette::WindowText), penWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Qt takes arc angles in sixteenths of a degree; the negated start makes the arc run
    // clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
