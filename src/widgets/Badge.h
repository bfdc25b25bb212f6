#pragma once

#include "TextStyle.h"

#include <QColor>
#include <QLabel>

// A short text on a rounded, tinted background: statuses, severities, types. The text is drawn in
// the badge colour over the same colour made faint, and the badge keeps its natural size so a row
// squeezes its title, never its badge. The text is plain and is the badge's accessible name.
class Badge : public QLabel
{
    Q_OBJECT

public:
    explicit Badge(QWidget* parent = nullptr);

    void setBadge(const QString& text, const QColor& colour, qreal backgroundOpacity, int hInset, int vInset,
                  int cornerRadius, TextStyle style, bool bold = false);

    QColor colour() const { return m_colour; }
    qreal backgroundOpacity() const { return m_backgroundOpacity; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    qreal m_backgroundOpacity = 0.15;
    int m_cornerRadius = 4;
};
