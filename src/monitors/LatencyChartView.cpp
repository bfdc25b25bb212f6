#include "LatencyChartView.h"

#include "TextStyle.h"
#include "Tint.h"

#include <QAreaSeries>
#include <QGraphicsLayout>
#include <QEvent>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainterPath>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal annotationHInset = 7;
constexpr qreal annotationVInset = 4;
constexpr qreal annotationLineGap = 1;
constexpr qreal annotationSpacing = 4;

QFont annotationValueFont()
{
    QFont font = textStyleFont(TextStyle::caption);
    font.setWeight(QFont::Medium);
    return font;
}

// The height of the tallest annotation (value and time) and its gap to the plot: the room kept
// above the plot so the annotation never covers the top of the line.
int annotationRoom()
{
    const qreal lines = QFontMetricsF(annotationValueFont()).height() + annotationLineGap
                        + QFontMetricsF(textStyleFont(TextStyle::caption2)).height();
    return int(std::ceil(lines + 2 * annotationVInset + annotationSpacing));
}

} // namespace

LatencyChartView::LatencyChartView(QWidget* parent)
    : QChartView(new QChart, parent)
    , m_line(new QLineSeries)
    , m_areaLine(new QLineSeries(this)) // the area series draws from it but never owns it
    , m_area(new QAreaSeries(m_areaLine))
    , m_x(new QValueAxis)
    , m_y(new QValueAxis)
    , m_rule(new QGraphicsLineItem)
    , m_capsule(new QGraphicsPathItem)
    , m_valueText(new QGraphicsSimpleTextItem(m_capsule))
    , m_timeText(new QGraphicsSimpleTextItem(m_capsule))
{
    setFixedHeight(chartHeight + annotationRoom());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // The graph answers the pointer only, so it is no stop for Tab: no key selects a point, and a
    // stop would keep Tab for good (the chart's scene takes it to walk its own items).
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Latency graph"));
    setAccessibleDescription(QStringLiteral("Select a point to show its latency value"));
    setToolTip(QStringLiteral("Select a point to show its latency value"));

    QChart* c = chart();
    c->legend()->hide();
    c->setMargins(QMargins(0, annotationRoom(), 0, 0));
    c->setBackgroundRoundness(0);
    c->setBackgroundVisible(false);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setPlotAreaBackgroundVisible(true);

    // The area draws its own copy of the line so the line stays crisp on top of the fill.
    m_area->setPen(Qt::NoPen);
    c->addSeries(m_area);
    c->addSeries(m_line);
    c->addAxis(m_x, Qt::AlignBottom);
    c->addAxis(m_y, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(m_area), static_cast<QAbstractSeries*>(m_line)}) {
        s->attachAxis(m_x);
        s->attachAxis(m_y);
    }
    m_x->setVisible(false);
    m_y->setVisible(false);
    // Time runs the way the screen reads: from the right in a mirrored layout.
    m_x->setReverse(isRightToLeft());

    m_rule->setZValue(10);
    m_capsule->setZValue(11);
    m_capsule->setPen(Qt::NoPen);
    m_valueText->setFont(annotationValueFont());
    m_timeText->setFont(textStyleFont(TextStyle::caption2));
    paintColours();
    scene()->addItem(m_rule);
    scene()->addItem(m_capsule);
    m_rule->hide();
    m_capsule->hide();

    connect(c, &QChart::plotAreaChanged, this, [this] {
        if (plotColumns() != m_drawnColumns)
            drawSeries();
        placeSelection();
    });
    setSeries({});
}

int LatencyChartView::plotColumns() const
{
    const QRectF plot = chart()->plotArea();
    // Before the first layout, as wide as a wide window.
    return plot.isEmpty() ? 2000 : int(std::ceil(plot.width() * devicePixelRatioF()));
}

void LatencyChartView::drawSeries()
{
    // Drawn as a line through every point, a long window cost the chart a few hundred
    // milliseconds at every paint, and a paint comes with every move of a drag over it.
    m_drawnColumns = plotColumns();
    const QList<QPointF> points = MonitorMetricsPresentation::drawnLatencyPoints(m_series, m_drawnColumns);
    m_line->replace(points);
    m_areaLine->replace(points);
}

void LatencyChartView::setSeries(const QList<LatencyDataPoint>& series)
{
    m_series = series;
    drawSeries();
    const LatencyChartRanges ranges = MonitorMetricsPresentation::chartRanges(series);
    m_x->setRange(ranges.xMin, ranges.xMax);
    m_y->setRange(ranges.yMin, ranges.yMax);
    placeSelection();
}

QList<QPointF> LatencyChartView::drawnPoints() const
{
    return m_line->points();
}

void LatencyChartView::setSelectedIndex(std::optional<int> index)
{
    m_selectedIndex = index;
    placeSelection();
}

QRectF LatencyChartView::annotationBox() const
{
    return m_capsule->isVisible() ? m_capsule->sceneBoundingRect() : QRectF();
}

QStringList LatencyChartView::annotationLines() const
{
    if (!m_capsule->isVisible())
        return {};
    QStringList lines{m_valueText->text()};
    if (m_timeText->isVisible())
        lines << m_timeText->text();
    return lines;
}

void LatencyChartView::placeSelection()
{
    const LatencyDataPoint* selected = nullptr;
    if (m_selectedIndex) {
        for (const LatencyDataPoint& point : std::as_const(m_series)) {
            if (point.index == *m_selectedIndex) {
                selected = &point;
                break;
            }
        }
    }
    const QRectF plot = chart()->plotArea();
    if (!selected || plot.isEmpty()) {
        m_rule->hide();
        m_capsule->hide();
        setAccessibleDescription(QStringLiteral("Select a point to show its latency value"));
        return;
    }

    const qreal x = chart()->mapToPosition(QPointF(selected->index, 0), m_line).x();
    m_rule->setLine(x, plot.top(), x, plot.bottom());
    m_rule->show();

    // Sized from the point itself: while the capsule is still hidden its lines report themselves
    // hidden too, which would leave the time line outside the capsule.
    const bool timed = bool(selected->timestamp);
    m_valueText->setText(MonitorMetricsPresentation::annotationValue(*selected));
    m_timeText->setVisible(timed);
    if (timed)
        m_timeText->setText(MonitorMetricsPresentation::annotationTime(*selected->timestamp));
    const QRectF valueBox = m_valueText->boundingRect();
    const QRectF timeBox = timed ? m_timeText->boundingRect() : QRectF();
    const qreal innerWidth = std::max(valueBox.width(), timeBox.width());
    const qreal innerHeight = valueBox.height() + (timeBox.isEmpty() ? 0 : annotationLineGap + timeBox.height());
    const QSizeF size(innerWidth + 2 * annotationHInset, innerHeight + 2 * annotationVInset);
    m_valueText->setPos((size.width() - valueBox.width()) / 2, annotationVInset);
    m_timeText->setPos((size.width() - timeBox.width()) / 2, annotationVInset + valueBox.height() + annotationLineGap);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(QPointF(0, 0), size), size.height() / 2, size.height() / 2);
    m_capsule->setPath(capsule);
    // Centred on the rule just above the plot, in the room kept for it; kept inside the chart
    // sideways.
    const qreal left = std::clamp(x - size.width() / 2, 0.0, std::max(0.0, chart()->size().width() - size.width()));
    m_capsule->setPos(left, plot.top() - annotationSpacing - size.height());
    m_capsule->show();

    QString description = m_valueText->text();
    if (timed)
        description += QStringLiteral(", ") + m_timeText->text();
    setAccessibleDescription(description);
}

std::optional<double> LatencyChartView::xValueAt(const QPoint& viewPos) const
{
    if (chart()->plotArea().isEmpty())
        return std::nullopt;
    const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(viewPos)), m_line);
    if (!std::isfinite(value.x()))
        return std::nullopt;
    return value.x();
}

void LatencyChartView::report(const QPoint& viewPos)
{
    if (const auto x = xValueAt(viewPos))
        Q_EMIT pointerMoved(*x);
}

void LatencyChartView::paintColours()
{
    const QColor blue = tintColor(Tint::blue, this);
    QColor plotFill = blue;
    plotFill.setAlphaF(0.06f);
    chart()->setPlotAreaBackgroundBrush(plotFill);
    QColor areaFill = blue;
    areaFill.setAlphaF(0.10f);
    m_area->setBrush(areaFill);
    m_line->setPen(QPen(blue, 2));
    QColor ruleColour = tintColor(Tint::secondary, this);
    ruleColour.setAlphaF(ruleColour.alphaF() * 0.55f);
    m_rule->setPen(QPen(ruleColour, 1));
    m_capsule->setBrush(palette().color(QPalette::Base));
    m_valueText->setBrush(palette().color(QPalette::Text));
    m_timeText->setBrush(tintColor(Tint::secondary, this));
}

void LatencyChartView::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    // The colours were worked out for the theme they were set in.
    if (event->type() == QEvent::PaletteChange)
        paintColours();
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_x->setReverse(isRightToLeft());
        placeSelection();
    }
}

void LatencyChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        report(event->position().toPoint());
    event->accept();
}

void LatencyChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        report(event->position().toPoint());
    event->accept();
}

void LatencyChartView::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection stays where the drag left it.
    event->accept();
}
