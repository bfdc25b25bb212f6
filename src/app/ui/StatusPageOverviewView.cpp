/*
 * Builds the Overview tab of one status page inside a scroll area. content() is a static,
 * widget-free step that turns the page and the state's incidents and maintenances into a Content
 * value. redraw() feeds that value to builders that remake the small sections around a single
 * activity box, which is kept for the view's lifetime. Changes from the state are coalesced into
 * one queued redraw, and a one-second timer rewrites the "Last Updated" age only while the view is
 * shown. Redraws keep the scroll position and, where they can, the focused control.
 */
#include "StatusPageOverviewView.h"

#include "ActivityListModel.h"
#include "ActivityRowDelegate.h"
#include "AppStateManager.h"
#include "Clock.h"
#include "ExternalLink.h"
#include "LinkLabel.h"
#include "MarqueeText.h"
#include "PlainLabel.h"
#include "ReadingOrder.h"
#include "RowListView.h"
#include "ScrollStop.h"
#include "StatusPageRow.h"
#include "TextStyle.h"
#include "TintFollower.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <utility>

namespace {

using PageStatus = StatusPage::StatusPageStatus;

// Primary is the default text colour, so only other tints are registered with TintFollower.
QLabel* tintedLabel(const QString& text, QWidget* parent, Tint tint = Tint::primary)
{
    auto* label = new QLabel(parent);
    setPlainText(label, text);
    if (tint != Tint::primary)
        TintFollower::setTextTint(label, tint);
    return label;
}

// `meaning` is what a screen reader reads for the symbol.
QLabel* symbolLabel(const SymbolStyle& style, int size, const QString& meaning, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol"));
    label->setProperty("symbolName", style.symbol);
    TintFollower::setSymbolTint(label, style, size);
    label->setAccessibleName(meaning);
    return label;
}

// The weight is set after scaling, so it replaces whatever weight the base font had.
QFont scaled(const QFont& base, qreal factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = scaledFont(base, factor);
    font.setWeight(weight);
    return font;
}

} // namespace

QList<Incident> StatusPageOverviewView::activeIncidents(const StatusPage& page, const QList<Incident>& incidents)
{
    QList<Incident> result;
    for (const Incident& incident : incidents) {
        // An incident belongs here if it is on this page and open, meaning active or acknowledged.
        if (incident.statusPageId == page.id
            && (incident.status == Incident::IncidentStatus::active
                || incident.status == Incident::IncidentStatus::acknowledged))
            result << incident;
    }
    return result;
}

QList<Maintenance> StatusPageOverviewView::activeMaintenances(const StatusPage& page,
                                                              const QList<Maintenance>& maintenances)
{
    QList<Maintenance> result;
    for (const Maintenance& maintenance : maintenances) {
        // The status is lowercased before being compared with Maintenance::inProgressStatus.
        if (maintenance.statusPageId == page.id && maintenance.status.toLower() == Maintenance::inProgressStatus)
            result << maintenance;
    }
    return result;
}

QString StatusPageOverviewView::periodLabel(const QString& period)
{
    if (period == u"1h")
        return QStringLiteral("Last Hour");
    if (period == u"24h")
        return QStringLiteral("Last 24 Hours");
    if (period == u"7d")
        return QStringLiteral("Last 7 Days");
    if (period == u"30d")
        return QStringLiteral("Last 30 Days");
    if (period == u"90d")
        return QStringLiteral("Last 90 Days");
    // Any other period passes through unchanged, so an unexpected code still shows as written.
    return period;
}

QString StatusPageOverviewView::uptimeText(double uptime)
{
    // Fixed two decimals with printf's rounding, whatever the user's locale.
    std::array<char, 400> buffer{};
    // For example, 100 gives "100.00%" and 99.5 gives "99.50%"; the buffer is large enough for any
    // double in fixed form.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), uptime,
                                      std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()) + u'%';
}

QString StatusPageOverviewView::incidentCountText(qint64 count)
{
    // A count of 1 gives "1 incident"; 0 and every other count take the plural, as in "0
    // incidents".
    return QString::number(count) + QStringLiteral(" incident") + (count == 1 ? QString() : QStringLiteral("s"));
}

// When there is a host, only the host is returned: scheme, path and query are not shown.
QString StatusPageOverviewView::publicUrlText(const QUrl& url)
{
    // Without a host the address is shown exactly as written, its escapes kept.
    if (url.host().isEmpty())
        return url.toString(QUrl::FullyEncoded);
    // Qt decodes internationalised hosts only for the top-level domains on its own list; the
    // user reads every host in its own letters.
    return QUrl::fromAce(url.host(QUrl::EncodeUnicode).toLatin1(), QUrl::IgnoreIDNWhitelist);
}

QString StatusPageOverviewView::elapsedText(const QDateTime& date, const QDateTime& now)
{
    // A date after now counts as zero elapsed time.
    qint64 seconds = qMax<qint64>(0, date.secsTo(now));
    struct Unit
    {
        qint64 seconds;
        const char* singular;
        const char* plural;
    };
    static constexpr std::array<Unit, 4> units{{{86400, "day", "days"},
                                                {3600, "hour", "hours"},
                                                {60, "minute", "minutes"},
                                                {1, "second", "seconds"}}};
    QStringList parts;
    // Units are taken largest first, and at most two adjacent ones are kept. 3725 seconds gives "1
    // hour, 2 minutes", and 90000 gives "1 day, 1 hour". 86460 stops at "1 day" because the hour
    // after the day is zero, and zero seconds gives "0 seconds" through the last unit.
    for (const Unit& unit : units) {
        const qint64 amount = seconds / unit.seconds;
        if (amount > 0 || (parts.isEmpty() && unit.seconds == 1)) {
            parts << QString::number(amount) + u' '
                    + QString::fromLatin1(amount == 1 ? unit.singular : unit.plural);
            seconds -= amount * unit.seconds;
        } else if (!parts.isEmpty()) {
            break;
        }
        if (parts.size() == 2)
            break;
    }
    return parts.join(QStringLiteral(", "));
}

StatusPageOverviewView::Content StatusPageOverviewView::content(const StatusPage& page,
                                                                const QList<Incident>& incidents,
                                                                const QList<Maintenance>& maintenances)
{
    Content c;
    // The header shows a page's status exactly as its row in the dashboard's list does.
    const StatusPageRow::Style header = StatusPageRow::style(page.status);
    c.statusSymbol = header.symbol;
    c.statusWord = header.badgeWord;

    c.publicUrl = page.url;
    c.lastUpdated = page.updatedAt;
    c.created = page.createdAt;
    // The Status Page section is built only when at least one of the address and the two dates
    // exists.
    c.hasPageDetails = page.url || page.updatedAt || page.createdAt;

    // Row ids carry a kind prefix, so an incident and a maintenance with the same id stay distinct
    // rows for the model; incidents are listed before maintenances.
    for (const Incident& incident : activeIncidents(page, incidents)) {
        // Active incidents and acknowledged ones get different symbols, tints and captions.
        if (incident.status == Incident::IncidentStatus::active)
            c.activity << ActivityRow{QStringLiteral("incident:") + incident.id,
                                      {QStringLiteral("exclamationmark.triangle.fill"), Tint::red}, incident.title,
                                      QStringLiteral("Active Incident")};
        else
            c.activity << ActivityRow{QStringLiteral("incident:") + incident.id,
                                      {QStringLiteral("eye.fill"), Tint::orange}, incident.title,
                                      QStringLiteral("Incident Update")};
    }
    for (const Maintenance& maintenance : activeMaintenances(page, maintenances))
        c.activity << ActivityRow{QStringLiteral("maintenance:") + maintenance.id,
                                  {QStringLiteral("wrench.and.screwdriver.fill"), Tint::blue}, maintenance.title,
                                  QStringLiteral("Maintenance in Progress")};

    // An empty description counts as none, so no empty About box is built.
    if (page.description && !page.description->isEmpty())
        c.about = page.description;

    for (const StatusPageMetric& metric : page.metrics.value_or(QList<StatusPageMetric>{})) {
        UptimeRow row;
        row.label = periodLabel(metric.period);
        if (metric.uptime) {
            row.uptime = uptimeText(*metric.uptime);
            // Only uptime strictly above 99 is green: exactly 99.00% is orange.
            row.uptimeTint = *metric.uptime > 99.0 ? Tint::green : Tint::orange;
        } else {
            // A period without an uptime still gets a row, shown in the secondary tint.
            row.uptime = QStringLiteral("Unavailable");
            row.uptimeTint = Tint::secondary;
        }
        // The incidents text is set only when the metric has a count.
        if (metric.incidents)
            row.incidents = incidentCountText(*metric.incidents);
        c.uptime << row;
    }
    return c;
}

StatusPageOverviewView::StatusPageOverviewView(const StatusPage& page, AppStateManager* appState, QWidget* parent)
    : QScrollArea(parent)
    , m_page(page)
    , m_appState(appState)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ticks once a second, but only between showEvent and hideEvent.
    m_elapsedTimer.setInterval(1000);
    connect(&m_elapsedTimer, &QTimer::timeout, this, &StatusPageOverviewView::updateElapsed);
    // Without a state the view never redraws on its own and shows no activity.
    if (appState) {
        connect(appState, &AppStateManager::incidentsChanged, this, &StatusPageOverviewView::scheduleRedraw);
        connect(appState, &AppStateManager::maintenancesChanged, this, &StatusPageOverviewView::scheduleRedraw);
    }

    m_column = new QWidget;
    m_column->setMaximumWidth(680);
    auto* layout = new QVBoxLayout(m_column);
    layout->setSpacing(18);
    // The activity box is made once, before the first redraw, which then inserts the other
    // sections around it.
    m_activityBox = buildActivityBox();
    layout->addWidget(m_activityBox);
    layout->addStretch(1);

    // The column grows with the tab up to its maximum width and stays at the leading edge.
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_column, 1);
    // The zero stretch after the column takes any width beyond the column's 680 maximum, keeping
    // the column at the leading edge.
    holderLayout->addStretch(0);
    setWidget(holder);
    ScrollStop::install(this, QStringLiteral("Overview"));
    redraw();
}

void StatusPageOverviewView::setPage(const StatusPage& page)
{
    // An equal record causes no redraw, so the sections and the focus stay untouched.
    if (page == m_page)
        return;
    m_page = page;
    redraw();
}

void StatusPageOverviewView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Refreshes the age at once rather than up to a second late.
    updateElapsed();
    m_elapsedTimer.start();
}

void StatusPageOverviewView::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
    m_elapsedTimer.stop();
}

void StatusPageOverviewView::scheduleRedraw()
{
    // One redraw per turn of the event loop, after the state has stored all its changes.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, [this] { redraw(); }, Qt::QueuedConnection);
}

void StatusPageOverviewView::redraw()
{
    // Cleared first, so a change arriving after this point schedules another redraw.
    m_redrawPending = false;
    const Content c = m_appState ? content(m_page, m_appState->incidents(), m_appState->maintenances())
                                 : content(m_page, {}, {});
    // Read before the sections are deleted, since removing them can change the scroll range; it is
    // restored once the new sections are in.
    const int scrolled = verticalScrollBar()->value();

    // A focus in a section that is built anew (the page's address) goes to the same control in the
    // new section, not to nothing with the old one.
    QString focusedName;
    if (QWidget* focused = window()->focusWidget()) {
        for (const QPointer<QWidget>& section : std::as_const(m_sections)) {
            if (section && section->isAncestorOf(focused)) {
                focusedName = focused->objectName();
                // The focus parks on the scroll area itself, so deleting the section does not
                // leave the window without a focus widget.
                setFocus(Qt::OtherFocusReason);
            }
        }
    }
    // The small sections are built anew around the activity box, which keeps its list: the list's
    // model matches the rows by id, so a redraw costs what changed, not what the page has.
    for (const QPointer<QWidget>& section : std::as_const(m_sections))
        delete section.data();
    m_sections.clear();
    auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
    int at = 0;
    // Each section goes in at the running index, so the header and details come before the
    // activity box and About and Uptime after it, all ahead of the final stretch.
    const auto insert = [&](QWidget* section) {
        layout->insertWidget(at++, section);
        m_sections << section;
    };
    insert(buildHeader(c));
    if (c.hasPageDetails)
        insert(buildPageDetails(c));
    ++at; // the activity box
    updateActivity(c);
    if (c.about)
        insert(buildAbout(*c.about));
    if (!c.uptime.isEmpty())
        insert(buildUptime(c));
    // Children in the order they show, as a screen reader walks them.
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* section = layout->itemAt(i)->widget())
            section->raise();
    }
    ReadingOrder::apply(this);
    verticalScrollBar()->setValue(scrolled);
    if (!focusedName.isEmpty()) {
        // The new sections show on the next turn of the event loop; the focus follows then.
        const QPointer<QWidget> again = m_column->findChild<QWidget*>(focusedName);
        QMetaObject::invokeMethod(
            this,
            [this, again] {
                // The focus moves back only if the scroll area still holds it, so a focus the user
                // has moved elsewhere meanwhile is left alone.
                if (again && again->isVisible() && hasFocus())
                    again->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }
    // A newly built "Last Updated" label starts empty; this fills it without waiting for the
    // timer.
    updateElapsed();
}

void StatusPageOverviewView::updateElapsed()
{
    if (m_lastUpdatedLabel && m_lastUpdated)
        m_lastUpdatedLabel->setText(elapsedText(*m_lastUpdated, Clock::now()));
}

QWidget* StatusPageOverviewView::buildHeader(const Content& c)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The symbol's accessible name is the status word, so a screen reader reads the status rather
    // than the symbol.
    row->addWidget(symbolLabel(c.statusSymbol, 30, c.statusWord, this));

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    QLabel* word = tintedLabel(c.statusWord, this, c.statusSymbol.tint);
    word->setObjectName(QStringLiteral("statusWord"));
    word->setFont(scaled(font(), 1.3, QFont::DemiBold));
    QLabel* caption = tintedLabel(QStringLiteral("Current Status"), this, Tint::secondary);
    caption->setFont(scaled(font(), 0.85));
    words->addWidget(word);
    words->addWidget(caption);
    row->addLayout(words);
    row->addStretch(1);
    return header;
}

QWidget* StatusPageOverviewView::buildPageDetails(const Content& c)
{
    auto* box = new QGroupBox(QStringLiteral("Status Page"));
    box->setObjectName(QStringLiteral("pageDetails"));
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(8);

    const auto addRow = [&](const QString& label, QLabel* value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(tintedLabel(label, box, Tint::secondary), 0, Qt::AlignTop);
        row->addSpacing(12);
        row->addStretch(1);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(value, 0, Qt::AlignTop);
        rows->addLayout(row);
        // A screen reader reads the box's children in the order they were made; the value, made
        // first, moves after its name, the order they show in.
        value->raise();
    };

    // Reset on every build, so updateElapsed writes only to a label made here, and the date it
    // counts from follows the newest content.
    m_lastUpdatedLabel = nullptr;
    m_lastUpdated = c.lastUpdated;
    if (c.publicUrl) {
        const QUrl url = *c.publicUrl;
        // One line: a long address is cut rather than widening the tab.
        const QString text = MarqueeText::shownText(publicUrlText(url), fontMetrics(), 360, Qt::ElideMiddle);
        QLabel* link;
        if (ExternalLink::isWebAddress(url)) {
            // The page's own address opens, whatever the label's text claims.
            link = new LinkLabel(url, text, box);
            // Escaped and marked as rich text: shown as written, "&" as "&".
            setPlainToolTip(link, url.toString());
        } else {
            link = tintedLabel(text, box);
        }
        link->setObjectName(QStringLiteral("publicUrl"));
        link->setWordWrap(false);
        addRow(QStringLiteral("Public URL"), link);
    }
    if (c.lastUpdated) {
        QLabel* value = tintedLabel(QString(), box, Tint::secondary);
        value->setObjectName(QStringLiteral("lastUpdated"));
        m_lastUpdatedLabel = value;
        addRow(QStringLiteral("Last Updated"), value);
    }
    if (c.created) {
        // Only the local calendar date is shown, in the locale's short format; unlike Last
        // Updated, it does not tick.
        const QString date = QLocale().toString(c.created->toLocalTime().date(), QLocale::ShortFormat);
        QLabel* value = tintedLabel(date, box, Tint::secondary);
        value->setObjectName(QStringLiteral("created"));
        addRow(QStringLiteral("Created"), value);
    }
    return box;
}

QGroupBox* StatusPageOverviewView::buildActivityBox()
{
    auto* box = new QGroupBox(QStringLiteral("Current Activity"));
    box->setObjectName(QStringLiteral("activity"));
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(0);

    m_noActivity = new QWidget(box);
    auto* row = new QHBoxLayout(m_noActivity);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel({QStringLiteral("checkmark.circle"), Tint::secondary}, fontMetrics().height(),
                               QStringLiteral("All clear"), m_noActivity));
    QLabel* text = tintedLabel(QStringLiteral("No active incidents or maintenance"), m_noActivity, Tint::secondary);
    text->setObjectName(QStringLiteral("noActivity"));
    row->addWidget(text, 1);
    rows->addWidget(m_noActivity);

    // The page scrolls as a whole: the list is as tall as its rows and paints only what is in view.
    m_activityModel = new ActivityListModel(this);
    m_activityList = new RowListView(box);
    m_activityList->setObjectName(QStringLiteral("activityList"));
    m_activityList->setAccessibleName(QStringLiteral("Current Activity"));
    m_activityList->setItemDelegate(new ActivityRowDelegate(m_activityList));
    m_activityList->setUniformItemSizes(true);
    m_activityList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_activityList->setAutoFillBackground(false);
    m_activityList->viewport()->setAutoFillBackground(false);
    m_activityList->setModel(m_activityModel);
    // The section is read-only: its rows open nothing, so the list is no stop for Tab and holds no
    // selection; a screen reader still reads each row.
    m_activityList->setFocusPolicy(Qt::NoFocus);
    m_activityList->setSelectionMode(QAbstractItemView::NoSelection);
    rows->addWidget(m_activityList);
    return box;
}

void StatusPageOverviewView::updateActivity(const Content& c)
{
    m_activityModel->setItems(c.activity);
    m_noActivity->setVisible(c.activity.isEmpty());
    // With no rows, the placeholder shows and the list hides; with three rows, the list is three
    // row heights tall.
    m_activityList->setVisible(!c.activity.isEmpty());
    // Exactly as tall as the rows (the gap below the last included): a list with anything left
    // to scroll would take the wheel from the page.
    m_activityList->setFixedHeight(int(c.activity.size()) * ActivityRowDelegate::rowHeight());
}

QWidget* StatusPageOverviewView::buildAbout(const QString& description)
{
    auto* box = new QGroupBox(QStringLiteral("About This Status Page"));
    box->setObjectName(QStringLiteral("about"));
    auto* rows = new QVBoxLayout(box);
    QLabel* text = tintedLabel(description, box, Tint::secondary);
    text->setObjectName(QStringLiteral("description"));
    text->setWordWrap(true);
    // The description can be selected with the mouse but takes no keyboard focus.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(text);
    return box;
}

QWidget* StatusPageOverviewView::buildUptime(const Content& c)
{
    auto* box = new QGroupBox(QStringLiteral("Uptime"));
    box->setObjectName(QStringLiteral("uptime"));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(8);
    int line = 0;
    for (const UptimeRow& row : c.uptime) {
        grid->addWidget(tintedLabel(row.label, box, Tint::secondary), line, 0);
        QLabel* value = tintedLabel(row.uptime, box, row.uptimeTint);
        value->setObjectName(QStringLiteral("uptimeValue"));
        // "Unavailable" keeps the normal weight; real percentages are set in medium.
        if (row.uptimeTint != Tint::secondary)
            value->setFont(scaled(font(), 1.0, QFont::Medium));
        grid->addWidget(value, line, 1);
        QLabel* incidents = tintedLabel(row.incidents, box, Tint::secondary);
        incidents->setFont(scaled(font(), 0.85));
        grid->addWidget(incidents, line, 2);
        ++line;
    }
    // Column 3 stays empty and takes the spare width, so the label, value and count columns keep
    // their natural widths.
    grid->setColumnStretch(3, 1);
    return box;
}
