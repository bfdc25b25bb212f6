/*
 * A QLabel paints a rounded fill behind its own text. The fill is the badge colour, with its alpha
 * scaled by backgroundOpacity.
 */
#include "Badge.h"

#include "Tint.h"

#include <QPainter>
#include <QPainterPath>

Badge::Badge(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // A fixed size policy, together with minimumSizeHint equal to sizeHint, means the layout never
    // shrinks the badge.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::setBadge(const QString& text, const QColor& colour, qreal backgroundOpacity, int hInset, int vInset,
                     int cornerRadius, TextStyle style, bool bold)
{
    m_colour = colour;
    m_backgroundOpacity = backgroundOpacity;
    m_cornerRadius = cornerRadius;
    setFont(textStyleFont(style, bold));
    setContentsMargins(hInset, vInset, hInset, vInset);
    setTextColour(this, colour);
    setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize Badge::minimumSizeHint() const
{
    return sizeHint();
}

void Badge::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so that it ends before QLabel::paintEvent opens its own painter on
        // the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_colour;
        // For example, an opaque colour with opacity 0.15 gives alpha 0.15, and a half-transparent
        // colour gives 0.075.
        fill.setAlphaF(float(m_backgroundOpacity * m_colour.alphaF()));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, fill);
    }
    QLabel::paintEvent(event);
}
