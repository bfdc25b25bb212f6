#pragma once

#include <QColor>
#include <QWidget>

// A filled circle that shows a state by its colour. It says nothing to a screen reader by itself:
// the caller names it (or the row it sits in) with the state in words.
class StatusDot : public QWidget
{
    Q_OBJECT

public:
    explicit StatusDot(int diameter, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    QColor m_colour;
};
