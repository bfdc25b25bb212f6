/*
 * Turns a dashboard snapshot into counts (Figures), then derives from them the summary row's
 * symbol, headline and line of counts, and builds the widget that shows them. The static functions
 * depend only on Figures, so the texts can be checked without widgets. The widget computes its
 * texts once, when it is built, so new figures need a new widget. After that it only recolours on
 * palette or style changes, and cuts the headline again whenever its label is resized or changes
 * font.
 */
#include "DashboardOperationalSummary.h"

#include "MarqueeText.h"
#include "ReadingOrder.h"
#include "TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using Overall = AppStateManager::OverallStatus;

DashboardOperationalSummary::Figures DashboardOperationalSummary::figures(const DashboardSnapshot& snapshot)
{
    Figures f;
    f.overallStatus = snapshot.overallStatus;
    f.statusPageCount = snapshot.statusPages.size();
    for (const StatusPage& page : snapshot.statusPages) {
        // Every page that is not operational counts as affected, whatever its other status.
        if (page.status != StatusPage::StatusPageStatus::operational)
            ++f.affectedPageCount;
    }
    for (const Incident& incident : snapshot.incidents) {
        // Acknowledged incidents still count as active.
        if (incident.status == Incident::IncidentStatus::active
            || incident.status == Incident::IncidentStatus::acknowledged)
            ++f.activeIncidentCount;
    }
    for (const Maintenance& maintenance : snapshot.maintenances) {
        // Compared lowercased; a status that is neither in progress nor scheduled counts in
        // neither figure.
        const QString status = maintenance.status.toLower();
        if (status == Maintenance::inProgressStatus)
            ++f.activeMaintenanceCount;
        else if (status == Maintenance::scheduledStatus)
            ++f.scheduledMaintenanceCount;
    }
    // An unreachable network makes the figures doubtful even when the last refresh worked.
    f.isStale = snapshot.refreshError.has_value() || !snapshot.isReachable;
    return f;
}

SymbolStyle DashboardOperationalSummary::symbol(const Figures& f)
{
    // Staleness comes before the overall status: a stale snapshot shows the warning even when
    // every page is operational.
    if (f.isStale)
        return {QStringLiteral("exclamationmark.icloud.fill"), Tint::orange};
    switch (f.overallStatus) {
    case Overall::operational:
        return {QStringLiteral("checkmark.circle.fill"), Tint::green};
    case Overall::degraded:
        return {QStringLiteral("exclamationmark.triangle.fill"), Tint::orange};
    case Overall::down:
        return {QStringLiteral("xmark.circle.fill"), Tint::red};
    case Overall::maintenance:
        return {QStringLiteral("wrench.and.screwdriver.fill"), Tint::orange};
    case Overall::stale:
        return {QStringLiteral("exclamationmark.icloud.fill"), Tint::secondary};
    case Overall::unknown:
        break;
    }
    // unknown, and any value the switch does not name, gets the question mark.
    return {QStringLiteral("questionmark.circle"), Tint::secondary};
}

QString DashboardOperationalSummary::headline(const Figures& f)
{
    if (f.isStale)
        return QStringLiteral("Status may be stale");
    // The count as text for the plural headlines: 3 degraded pages give "3 Status Pages are
    // degraded".
    const QString n = QString::number(f.affectedPageCount);
    switch (f.overallStatus) {
    case Overall::operational:
        return QStringLiteral("All systems operational");
    case Overall::degraded:
        // With no affected page, the headline speaks of an incident rather than of zero pages.
        if (f.affectedPageCount < 1)
            return QStringLiteral("An incident is being investigated");
        if (f.affectedPageCount == 1)
            return QStringLiteral("1 Status Page is degraded");
        return n + QStringLiteral(" Status Pages are degraded");
    case Overall::down:
        if (f.affectedPageCount < 1)
            return QStringLiteral("An active incident requires attention");
        if (f.affectedPageCount == 1)
            return QStringLiteral("1 Status Page requires attention");
        return n + QStringLiteral(" Status Pages require attention");
    case Overall::maintenance:
        // A maintenance status with nothing in progress reads as scheduled.
        return f.activeMaintenanceCount < 1 ? QStringLiteral("Maintenance scheduled")
                                            : QStringLiteral("Maintenance in progress");
    case Overall::stale:
        return QStringLiteral("Status may be stale");
    case Overall::unknown:
        break;
    }
    return QStringLiteral("Status is unknown");
}

QStringList DashboardOperationalSummary::details(const Figures& f)
{
    // Adds "s" to the noun for every count but 1, so 0 gives "0 Status Pages" and 1 gives "1
    // Status Page".
    const auto counted = [](qint64 count, const QString& noun) {
        return QString::number(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
    };
    QStringList parts;
    // The page count always comes first, even when it is 0.
    parts << counted(f.statusPageCount, QStringLiteral(" Status Page"));
    if (f.activeIncidentCount >= 1)
        parts << counted(f.activeIncidentCount, QStringLiteral(" active incident"));
    // Only one maintenance part appears, with in progress taking precedence over scheduled; this
    // noun is never pluralised.
    if (f.activeMaintenanceCount >= 1)
        parts << QString::number(f.activeMaintenanceCount) + QStringLiteral(" maintenance in progress");
    else if (f.scheduledMaintenanceCount >= 1)
        parts << QString::number(f.scheduledMaintenanceCount) + QStringLiteral(" maintenance scheduled");
    // Only when nothing is active or scheduled and the status is operational and fresh: two pages
    // give "2 Status Pages · No active incidents".
    if (f.activeIncidentCount == 0 && f.activeMaintenanceCount == 0 && f.scheduledMaintenanceCount == 0
        && !f.isStale && f.overallStatus == Overall::operational)
        parts << QStringLiteral("No active incidents");
    return parts;
}

QString DashboardOperationalSummary::detailsLine(const Figures& f)
{
    return details(f).join(QStringLiteral(" \u00B7 "));
}

// headline(f) is computed twice: once as the label's first text, and once as the full text in
// m_headlineText, which fitHeadline cuts from and the accessible names keep.
DashboardOperationalSummary::DashboardOperationalSummary(const Figures& f, QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_headline(new QLabel(headline(f), this))
    , m_details(new QLabel(detailsLine(f), this))
    , m_style(symbol(f))
    , m_headlineText(headline(f))
{
    QFont headlineFont = scaledFont(font(), 1.1);
    headlineFont.setBold(true);
    m_headline->setFont(headlineFont);
    m_headline->setTextFormat(Qt::PlainText);
    m_headline->setObjectName(QStringLiteral("headline"));
    // The accessible name keeps the whole headline, even while the shown text is cut.
    m_headline->setAccessibleName(m_headlineText);
    // The headline gives way to a narrow list (cut with an ellipsis) instead of widening the row.
    m_headline->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Watches the label's resizes and font changes so the headline is cut again; see eventFilter.
    m_headline->installEventFilter(this);

    m_symbol->setObjectName(QStringLiteral("symbol"));
    // Exposes the symbol's name on the label, next to its pixmap.
    m_symbol->setProperty("symbolName", m_style.symbol);
    m_symbol->setAccessibleName(m_headlineText);

    m_details->setTextFormat(Qt::PlainText);
    m_details->setWordWrap(true);
    m_details->setObjectName(QStringLiteral("details"));
    // Must come after the headline's font is set, because paintColours sizes the symbol from that
    // font's line height.
    paintColours();

    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(6);
    headlineRow->addWidget(m_symbol);
    headlineRow->addWidget(m_headline, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(6);
    column->addLayout(headlineRow);
    column->addWidget(m_details);
    // The same height as the delegate's summaryMinimumHeight, which the row has before this widget
    // is placed.
    setMinimumHeight(54 + 20);
    // The headline and the counts start where their symbol is, at the leading edge.
    ReadingOrder::apply(this);
}

void DashboardOperationalSummary::changeEvent(QEvent* event)
{
    // The base class runs first, so the new palette is in place before the colours are read from
    // it.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintColours();
}

bool DashboardOperationalSummary::eventFilter(QObject* watched, QEvent* event)
{
    // Fits the headline after its label changes size or font; the event is still passed on.
    if (watched == m_headline && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitHeadline();
    return QWidget::eventFilter(watched, event);
}

void DashboardOperationalSummary::paintColours()
{
    // The headline takes the symbol's tint; the details always use the secondary colour.
    const QColor colour = tintColor(m_style.tint, this);
    setTextColour(m_headline, colour);
    setTextColour(m_details, tintColor(Tint::secondary, this));
    // The symbol is drawn one headline line tall.
    m_symbol->setPixmap(symbolPixmap(m_style, QFontMetrics(m_headline->font()).height(), this));
}

void DashboardOperationalSummary::fitHeadline()
{
    // Always cut from the full text rather than from the label's current text, so widening the row
    // brings the words back.
    const QString shown = MarqueeText::shownText(m_headlineText, m_headline->fontMetrics(), m_headline->width());
    // Set only when the text changes, so a resize does not set the same text again.
    if (shown != m_headline->text())
        m_headline->setText(shown);
}
