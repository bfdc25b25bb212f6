#pragma once

#include "MonitorMetricsPresentation.h"

#include <QChartView>
#include <QList>

#include <optional>

class QAreaSeries;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

// The latency chart of a metrics panel: the samples as a faint blue area under a blue line, both
// axes hidden with explicit ranges, and for the selected point a vertical rule with a small
// annotation of its value (and local time when the point has one) above the plot, in room kept
// for it. Pressing or dragging over the chart reports the x value under the pointer; which point
// that selects is the row's rule.
class LatencyChartView : public QChartView
{
    Q_OBJECT

public:
    // The plot's height; the view is taller by the annotation's room.
    static constexpr int chartHeight = 72;

    explicit LatencyChartView(QWidget* parent = nullptr);

    void setSeries(const QList<LatencyDataPoint>& series);
    void setSelectedIndex(std::optional<int> index);

    const QList<LatencyDataPoint>& series() const { return m_series; }
    // The points the line is drawn through (see drawnLatencyPoints).
    QList<QPointF> drawnPoints() const;
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    // The annotation's lines as shown; empty without a selection.
    QStringList annotationLines() const;
    // The annotation's capsule in scene coordinates; empty without a selection.
    QRectF annotationBox() const;
    // The chart's x value at a point of this view; none before the chart has a plot area.
    std::optional<double> xValueAt(const QPoint& viewPos) const;

Q_SIGNALS:
    void pointerMoved(double x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The plot's width in device pixels.
    int plotColumns() const;
    void paintColours();
    void drawSeries();
    void placeSelection();
    void report(const QPoint& viewPos);

    QList<LatencyDataPoint> m_series;
    int m_drawnColumns = 0; // the plot's width the line was drawn for
    std::optional<int> m_selectedIndex;
    QLineSeries* m_line;
    QLineSeries* m_areaLine;
    QAreaSeries* m_area;
    QValueAxis* m_x;
    QValueAxis* m_y;
    QGraphicsLineItem* m_rule;
    QGraphicsPathItem* m_capsule;
    QGraphicsSimpleTextItem* m_valueText;
    QGraphicsSimpleTextItem* m_timeText;
};
