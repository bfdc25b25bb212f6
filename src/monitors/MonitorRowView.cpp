#include "MonitorRowView.h"

#include "Badge.h"
#include "BusyIndicator.h"
#include "MarqueeText.h"
#include "MetricBadge.h"
#include "MonitorLook.h"
#include "MonitorMetricsPanel.h"
#include "MonitorRowController.h"
#include "ReadingOrder.h"
#include "RowPainting.h"
#include "SymbolButton.h"
#include "SymbolIcon.h"
#include "TextStyle.h"
#include "Tint.h"
#include "TrendBadge.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

int captionSize()
{
    return QFontMetrics(textStyleFont(TextStyle::caption)).height();
}

// Five statuses over hundreds of rows: each symbol is drawn once per colour and size.
QPixmap statusPixmap(const SymbolStyle& style, int size, const QWidget* widget)
{
    const QColor colour = tintColor(style.tint, widget);
    const QString key = QStringLiteral("monitor-status:%1:%2:%3:%4")
                            .arg(style.symbol, colour.name(QColor::HexArgb))
                            .arg(size)
                            .arg(widget->devicePixelRatioF());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = symbolPixmap(style, size, widget);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// The icon-only buttons draw in the text colour: at the row's size their symbols' thin strokes
// cover few pixels fully, and any fainter colour reads below 3:1 on light and dark backgrounds.
QColor iconColour(const QWidget* row)
{
    return row->palette().color(QPalette::WindowText);
}

QPushButton* actionButton(QWidget* parent)
{
    auto* button = new SymbolButton(parent);
    button->setAutoDefault(false);
    button->setFont(textStyleFont(TextStyle::caption));
    return button;
}

} // namespace

MonitorRowView::MonitorRowView(const Monitor& monitor, StatusPageAPI* api, QWidget* parent)
    : QWidget(parent)
    , m_controller(new MonitorRowController(monitor, api, this))
    , m_layout(new QVBoxLayout(this))
    , m_statusSymbol(new QLabel(this))
    , m_name(new MarqueeText({}, 22, this))
    , m_statusWord(new QLabel(this))
    , m_typeBadge(new Badge(this))
    , m_latencyButton(new QToolButton(this))
    , m_latencySpinner(new BusyIndicator(captionSize(), this))
    , m_detailsButton(new QToolButton(this))
    , m_pauseResume(actionButton(this))
    , m_check(actionButton(this))
{
    m_name->setFont(textStyleFont(TextStyle::headline));
    m_statusWord->setTextFormat(Qt::PlainText);
    m_statusWord->setFont(textStyleFont(TextStyle::caption));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_name);
    titles->addWidget(m_statusWord);

    m_latencyButton->setAutoRaise(true);
    m_latencyButton->setIconSize(QSize(captionSize(), captionSize()));
    m_latencySpinner->hide();
    m_detailsButton->setAutoRaise(true);
    m_detailsButton->setIconSize(QSize(captionSize(), captionSize()));
    m_detailsButton->setToolTip(QStringLiteral("Monitor Details"));
    m_detailsButton->setAccessibleName(QStringLiteral("Monitor Details"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 8, 0, 8);
    header->setSpacing(12);
    header->addWidget(m_statusSymbol);
    header->addLayout(titles, 1);
    header->addWidget(m_typeBadge);
    header->addWidget(m_latencyButton);
    header->addWidget(m_latencySpinner);
    header->addWidget(m_detailsButton);

    m_check->setText(QStringLiteral("Check Now"));
    m_check->setIcon(symbolIcon(QStringLiteral("arrow.clockwise")));
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 2, 0, 8);
    actions->setSpacing(8);
    actions->addWidget(m_pauseResume);
    actions->addWidget(m_check);
    actions->addStretch(1);

    m_layout->setContentsMargins(12, 0, 12, 0);
    m_layout->setSpacing(0);
    m_layout->addLayout(header);
    m_layout->addLayout(actions);

    connect(m_latencyButton, &QToolButton::clicked, m_controller, &MonitorRowController::toggleMetrics);
    connect(m_detailsButton, &QToolButton::clicked, this, &MonitorRowView::showDetailsRequested);
    connect(m_pauseResume, &QPushButton::clicked, this, &MonitorRowView::pauseResumeRequested);
    connect(m_check, &QPushButton::clicked, this, &MonitorRowView::checkRequested);
    connect(m_controller, &MonitorRowController::monitorChanged, this, &MonitorRowView::renderMonitor);
    connect(m_controller, &MonitorRowController::performingActionChanged, this, &MonitorRowView::renderBusy);
    connect(m_controller, &MonitorRowController::metricsStateChanged, this, &MonitorRowView::renderMetricsState);

    renderMonitor();
    renderDetailsIcon();
    renderBusy();
    renderMetricsState();
    ReadingOrder::apply(this);
}

const Monitor& MonitorRowView::monitor() const
{
    return m_controller->monitor();
}

void MonitorRowView::setMonitor(const Monitor& monitor)
{
    m_controller->setMonitor(monitor);
}

void MonitorRowView::setPerformingAction(bool performing)
{
    m_controller->setPerformingAction(performing);
}

void MonitorRowView::renderMonitor()
{
    const Monitor& m = m_controller->monitor();
    const SymbolStyle status{monitorStatusSymbol(m.status), monitorStatusColor(m.status)};
    const QString word = monitorStatusWord(m.status);
    m_statusSymbol->setPixmap(statusPixmap(status, QFontMetrics(textStyleFont(TextStyle::title3)).height(), this));
    m_statusSymbol->setAccessibleName(word);
    m_name->setText(m.name);
    m_statusWord->setText(word);
    setTextColour(m_statusWord, tintColor(status.tint, this));
    m_typeBadge->setBadge(monitorTypeBadgeText(m.type), tintColor(Tint::secondary, this), 0.15, 6, 3, 4,
                          TextStyle::caption2, true);
    // Only the fill is secondary here; the type itself reads in the normal text colour.
    setTextColour(m_typeBadge, tintColor(Tint::primary, this));
    m_pauseResume->setText(m_controller->pauseResumeText());
    m_pauseResume->setIcon(symbolIcon(m_controller->pauseResumeSymbol()));
    setAccessibleName(m_controller->accessibleSummary());
}

void MonitorRowView::renderDetailsIcon()
{
    m_detailsButton->setIcon(SymbolIcon::icon(QStringLiteral("info.circle"), iconColour(this)));
}

void MonitorRowView::renderBusy()
{
    // Only the actions wait; the latency and details buttons stay usable.
    m_pauseResume->setEnabled(!m_controller->isPerformingAction());
    m_check->setEnabled(!m_controller->isPerformingAction());
}

void MonitorRowView::renderMetricsState()
{
    const bool loading = m_controller->isLoadingMetrics();
    // The spinner stands in for the button while the window loads. A focus on either (or on the
    // panel's Retry, which loading hides) moves to the one that shows before the other hides: a
    // hidden focus would otherwise jump on to the next control of the screen.
    const QWidget* focus = QApplication::focusWidget();
    const bool keepFocus = focus
        && (focus == m_latencyButton || focus == m_latencySpinner
            || (loading && m_panel && m_panel->isAncestorOf(focus)));
    QWidget* shown = loading ? static_cast<QWidget*>(m_latencySpinner) : m_latencyButton;
    QWidget* hidden = loading ? static_cast<QWidget*>(m_latencyButton) : m_latencySpinner;
    shown->setEnabled(true);
    shown->setVisible(true);
    if (keepFocus)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    m_latencyButton->setEnabled(!loading);
    m_latencyButton->setIcon(SymbolIcon::icon(m_controller->showingMetrics() ? QStringLiteral("chevron.up")
                                                                             : QStringLiteral("chevron.down"),
                                              iconColour(this)));
    m_latencyButton->setToolTip(m_controller->latencyButtonText());
    m_latencyButton->setAccessibleName(m_controller->latencyButtonText());
    // The spinner stands in for the button, so a screen reader still hears the button's label.
    m_latencySpinner->setAccessibleName(m_controller->latencyButtonText());
    m_latencySpinner->setToolTip(m_controller->latencyButtonText());

    if (m_controller->showingMetrics() && !m_panel) {
        m_panel = new MonitorMetricsPanel(m_controller, this);
        m_layout->insertWidget(1, m_panel);
        // Made last, the panel's Retry would come last in the Tab order, after the rows below.
        ReadingOrder::apply(this);
    }
    if (m_panel) {
        const bool open = m_controller->showingMetrics();
        // The row grows to take the panel before the panel shows: shown in a row of the old
        // height, it would squeeze the name over the status word until the list gives the row
        // its new height.
        if (open && m_panel->isHidden() && isVisible())
            resize(width(), height() + m_panel->sizeHint().height() + m_layout->spacing());
        m_panel->setVisible(open);
    }
    renderBadges();
}

void MonitorRowView::renderBadges()
{
    if (!m_controller->showsCompactBadges()) {
        if (m_badgeLine)
            m_badgeLine->hide();
        return;
    }
    // A window is loaded once per row, so the line is built once and then only shown or hidden.
    if (!m_badgeLine) {
        m_badgeLine = new QWidget(this);
        m_badgeLine->setObjectName(QStringLiteral("metricBadges"));
        auto* line = new QHBoxLayout(m_badgeLine);
        line->setContentsMargins(0, 0, 0, 8);
        line->setSpacing(10);
        const CompactBadges badges = MonitorMetricsPresentation::compactBadges(*m_controller->metrics());
        if (badges.average)
            line->addWidget(new MetricBadge(*badges.average, m_badgeLine));
        if (badges.uptime)
            line->addWidget(new MetricBadge(*badges.uptime, m_badgeLine));
        if (badges.responseTimeTrend)
            line->addWidget(new TrendBadge(*badges.responseTimeTrend, m_badgeLine));
        line->addStretch(1);
        m_layout->insertWidget(1, m_badgeLine);
        ReadingOrder::apply(m_badgeLine);
    }
    m_badgeLine->show();
}

void MonitorRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A light or dark theme: the symbols take the new colours.
    if (event->type() == QEvent::PaletteChange) {
        renderMonitor();
        renderDetailsIcon();
        renderMetricsState();
    }
}

void MonitorRowView::paintEvent(QPaintEvent*)
{
    // The plain list's separator under each row.
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    painter.setPen(line);
    painter.drawLine(12, height() - 1, width() - 1, height() - 1);

    // The row that holds the focus is ringed as a list's current row is, so a keyboard user sees
    // which row the control is of.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        RowPainting::drawFocusRing(&painter, rect().adjusted(2, 1, -2, -2), RowPainting::focusColour(palette()));
}
