/*
 * Builds the metrics panel of a monitor row as three stacked state widgets (loading, no data and
 * data) and shows only the one matching the controller's panel state. The controller drives the
 * panel. metricsStateChanged re-runs render, which refreshes the no-data message or, when the
 * controller's window differs from the last one shown, rebuilds the figures. selectionChanged only
 * moves the chart's highlighted point. The chart is created once and kept across windows, while
 * the block of figures and regions is rebuilt whole for each new window. The controller is held
 * through a QPointer, so every handler checks it before use.
 */
#include "MonitorMetricsPanel.h"

#include "BusyIndicator.h"
#include "LatencyChartView.h"
#include "MetricRow.h"
#include "MonitorMetricsPresentation.h"
#include "MonitorRowController.h"
#include "PlainLabel.h"
#include "ReadingOrder.h"
#include "StatusDot.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TintFollower.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The widest a no-data message grows before it wraps.
constexpr int maxMessageWidth = 360;

// A plain horizontal rule in the secondary tint, placed above the metric rows and again above the
// region list.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    TintFollower::setTextTint(line, Tint::secondary);
    return line;
}

// A caption-sized label; secondary dims it, which the panel uses for headings, averages and the
// no-data message, while a region's name stays at full tint.
QLabel* captionLabel(const QString& text, QWidget* parent, bool secondary)
{
    auto* label = new QLabel(parent);
    // A region's name or an error comes from the service, of any length.
    setPlainText(label, text);
    label->setFont(textStyleFont(TextStyle::caption));
    if (secondary)
        TintFollower::setTextTint(label, Tint::secondary);
    return label;
}

} // namespace

MonitorMetricsPanel::MonitorMetricsPanel(MonitorRowController* row, QWidget* parent)
    : QWidget(parent)
    , m_row(row)
    , m_loading(new QWidget(this))
    , m_loadingLabel(new QLabel(QStringLiteral("Loading monitor metrics…"), m_loading))
    , m_noData(new QWidget(this))
    , m_noDataSymbol(new QLabel(m_noData))
    , m_noDataLabel(captionLabel({}, m_noData, true))
    , m_retry(new QPushButton(QStringLiteral("Retry"), m_noData))
    , m_data(new QWidget(this))
    , m_dataLayout(new QVBoxLayout(m_data))
{
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 18, 0, 18);
    loading->addStretch(1);
    loading->addWidget(new BusyIndicator(16, m_loading));
    m_loadingLabel->setTextFormat(Qt::PlainText);
    loading->addWidget(m_loadingLabel);
    loading->addStretch(1);

    auto* noData = new QVBoxLayout(m_noData);
    noData->setContentsMargins(0, 12, 0, 12);
    noData->setSpacing(8);
    auto* message = new QHBoxLayout;
    message->addStretch(1);
    // The symbol is as tall as one caption line and aligned to the top, so it sits beside the
    // first line of a message that wraps.
    const int symbolSize = QFontMetrics(textStyleFont(TextStyle::caption)).height();
    TintFollower::setSymbolTint(m_noDataSymbol, {QStringLiteral("chart.xyaxis.line"), Tint::secondary}, symbolSize);
    m_noDataSymbol->setAccessibleName(QStringLiteral("Chart"));
    message->addWidget(m_noDataSymbol, 0, Qt::AlignTop);
    m_noDataLabel->setWordWrap(true);
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    message->addWidget(m_noDataLabel);
    message->addStretch(1);
    noData->addLayout(message);
    // Without auto-default the button cannot become the default button that Enter presses while it
    // has focus.
    m_retry->setAutoDefault(false);
    m_retry->setFont(textStyleFont(TextStyle::caption));
    noData->addWidget(m_retry, 0, Qt::AlignHCenter);
    // The check matters because the controller can be destroyed while the panel still exists, and
    // the QPointer then reads null.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_row)
            m_row->loadMetrics();
    });

    m_dataLayout->setContentsMargins(0, 0, 0, 10);
    m_dataLayout->setSpacing(12);

    auto* states = new QVBoxLayout(this);
    states->setContentsMargins(0, 0, 0, 0);
    states->setSpacing(0);
    states->addWidget(m_loading);
    states->addWidget(m_noData);
    states->addWidget(m_data);

    connect(row, &MonitorRowController::metricsStateChanged, this, &MonitorMetricsPanel::render);
    connect(row, &MonitorRowController::selectionChanged, this, &MonitorMetricsPanel::renderSelection);
    // Rendering once here makes the panel show the state the controller already has, not only the
    // state after its next signal.
    render();
    ReadingOrder::apply(this);
}

void MonitorMetricsPanel::render()
{
    // With the controller gone, the panel keeps whatever it last showed.
    if (!m_row)
        return;
    const auto state = m_row->panelState();
    m_loading->setVisible(state == MonitorRowController::PanelState::loading);
    m_noData->setVisible(state == MonitorRowController::PanelState::noData);
    m_data->setVisible(state == MonitorRowController::PanelState::data);
    if (state == MonitorRowController::PanelState::noData) {
        const QString text = m_row->noDataText();
        setPlainText(m_noDataLabel, text);
        m_noDataLabel->setAccessibleName(text);
        // Between stretches a wrapping label asks for a narrow width and breaks even a short
        // message; it may take its whole line, up to a readable width, and wraps only beyond.
        const int oneLine = m_noDataLabel->fontMetrics().horizontalAdvance(text) + 1;
        m_noDataLabel->setMinimumWidth(std::min(oneLine, maxMessageWidth));
    }
    // Comparing with the window last shown skips a full rebuild when the state signal fires again
    // for the same window.
    if (state == MonitorRowController::PanelState::data && m_row->metrics() != m_shownWindow)
        renderWindow(*m_row->metrics());
}

void MonitorMetricsPanel::renderWindow(const MonitorMetricsWindow& window)
{
    // Stored first, so the next render compares against this window.
    m_shownWindow = window;
    const bool chart = MonitorMetricsPresentation::showsLatencyChart(window);
    // The chart is made the first time a window has samples and inserted at index 0 to sit above
    // the figures. A later window without samples only hides it.
    if (chart && !m_chart) {
        m_chart = new LatencyChartView(m_data);
        m_dataLayout->insertWidget(0, m_chart);
        connect(m_chart, &LatencyChartView::pointerMoved, this, [this](double x) {
            if (m_row)
                m_row->selectNearestLatencyPoint(x);
        });
    }
    if (m_chart) {
        m_chart->setVisible(chart);
        m_chart->setSeries(MonitorMetricsPresentation::latencyData(window));
        // The new series replaces the old one, so the controller's selected index is applied again
        // against it.
        renderSelection();
    }

    // Deleting the previous figures widget takes every metric row and region line of the last
    // window with it; on the first pass the pointer is null and the delete does nothing.
    delete m_figures;
    m_figures = new QWidget(m_data);
    auto* figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(12);
    figures->addWidget(divider(m_figures));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (const MetricRowContent& content : MonitorMetricsPresentation::metricRows(window))
        rows->addWidget(new MetricRow(content, m_figures));
    figures->addLayout(rows);

    const QList<RegionLine> regions = MonitorMetricsPresentation::regionLines(window);
    if (!regions.isEmpty()) {
        figures->addWidget(divider(m_figures));
        auto* list = new QVBoxLayout;
        list->setSpacing(6);
        list->addWidget(captionLabel(QStringLiteral("Region States"), m_figures, true));
        for (const RegionLine& region : regions) {
            auto* line = new QWidget(m_figures);
            line->setObjectName(QStringLiteral("regionLine"));
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(8);
            auto* dot = new StatusDot(8, line);
            // The tint is captured by value, so each dot recomputes its own colour whenever the
            // follower reports a tint change.
            TintFollower::follow(dot, [dot, tint = region.dotColour] { dot->setColour(tintColor(tint, dot)); });
            layout->addWidget(dot);
            auto* name = captionLabel(region.name, line, false);
            layout->addWidget(name, 1);
            layout->addWidget(captionLabel(region.average, line, true));
            // Example: a region named eu-1 that is up with a 120ms average reads "eu-1: up,
            // 120ms".
            line->setAccessibleName(QStringLiteral("%1: %2, %3").arg(region.name, region.status, region.average));
            list->addWidget(line);
        }
        figures->addLayout(list);
    }
    m_dataLayout->addWidget(m_figures);
    // Applied again because the figures and region lines are new widgets.
    ReadingOrder::apply(this);
}

void MonitorMetricsPanel::renderSelection()
{
    // Nothing to highlight until a chart exists.
    if (m_chart && m_row)
        m_chart->setSelectedIndex(m_row->selectedLatencyIndex());
}
