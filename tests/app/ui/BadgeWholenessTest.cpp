// Every status, severity, state and type word the app shows in a badge or beside a row's title is
// drawn whole where the layout gives it room: in each list's rows and on each detail screen, in
// two fonts, at the scale this run is given (CTest runs it at 1, 1.5 and 2). What is drawn is read
// back from the painter, so a word cut with an ellipsis ("Acknowledg…") fails, whatever caused it;
// a screen reader is given the whole word too.
#include "ActivityListModel.h"
#include "ActivityRowDelegate.h"
#include "Badge.h"
#include "ComponentDetailView.h"
#include "ComponentListModel.h"
#include "ComponentRowDelegate.h"
#include "DashboardListDelegate.h"
#include "DashboardListModel.h"
#include "DesktopFonts.h"
#include "DrawnText.h"
#include "FakeService.h"
#include "IncidentDetailView.h"
#include "IncidentListModel.h"
#include "IncidentRowDelegate.h"
#include "InMemoryKeyStore.h"
#include "MaintenanceDetailView.h"
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "MonitorDetailView.h"
#include "MonitorRowView.h"
#include "StatusPageAPI.h"
#include "StatusPageOverviewView.h"
#include "SymbolBadge.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QTest>

using PageStatus = StatusPage::StatusPageStatus;
using IncidentStatus = Incident::IncidentStatus;
using MonitorStatus = Monitor::MonitorStatus;
using MonitorType = Monitor::MonitorType;

namespace {

// The narrowest list the window allows: its minimum width less a scroll bar.
constexpr int rowWidth = 460;
// The window's minimum size, which a detail screen fills.
const QSize screenSize(480, 620);

// Rows for every font and every (input, word) pair.
template <typename Input>
void addWordRows(const QList<std::pair<Input, QString>>& words)
{
    // Each (input, word) pair is repeated once per font, so five pairs at two fonts would make ten
    // rows. Each row is named by its word and font name, for example Degraded in the first font.
    QTest::addColumn<int>("font");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("word");
    for (int font = 0; font < DesktopFonts::count; ++font)
        for (const auto& [input, word] : words)
            QTest::addRow("%s in %s", qPrintable(word), DesktopFonts::names[font]) << font << input << word;
}

// What `delegate` draws for the model's first row, at the list's narrowest.
QStringList drawnRow(const QAbstractItemDelegate& delegate, const QModelIndex& index, QListView& view)
{
    // The option is built by hand, as a list view would before painting. initFrom copies the
    // view's palette, direction and font metrics. The rectangle takes the narrowest row width and
    // the delegate's own preferred height for this index.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    // The view is never shown, so initFrom alone would not mark it active; state is set afterwards
    // to paint as an enabled, active list.
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.rect = QRect(QPoint(0, 0), QSize(rowWidth, delegate.sizeHint(option, index).height()));
    // The painter lives in its own scope so it ends painting on the device before texts() reads
    // what was drawn.
    DrawnText device(option.rect.size());
    {
        QPainter painter(&device);
        delegate.paint(&painter, option, index);
    }
    return device.texts();
}

QStringList accessibleParts(const QModelIndex& index)
{
    // The accessible text is split on comma-and-space. A part must match whole: Severity Major
    // matches the part Severity Major, while Major alone does not.
    return index.data(Qt::AccessibleTextRole).toString().split(QStringLiteral(", "));
}

// The model's first row, as `delegate` draws it, shows every one of `words` whole, and a screen
// reader reads `spoken` as one of its parts.
void verifyRowWhole(const QAbstractItemDelegate& delegate, const QAbstractItemModel& model, const QStringList& words,
                    const QString& spoken)
{
    // The view only supplies style and widget to the option; it is never shown.
    QListView view;
    const QStringList drawn = drawnRow(delegate, model.index(0, 0), view);
    for (const QString& word : words)
        QVERIFY2(drawn.contains(word), qPrintable(word + QStringLiteral(": ") + drawn.join(u'|')));
    QVERIFY2(accessibleParts(model.index(0, 0)).contains(spoken),
             qPrintable(model.index(0, 0).data(Qt::AccessibleTextRole).toString()));
}

// What `screen` draws holds every one of `words` whole.
void verifyScreenWhole(QWidget* screen, const QStringList& words)
{
    const QStringList drawn = DrawnText::of(screen);
    for (const QString& word : words)
        QVERIFY2(drawn.contains(word), qPrintable(word + QStringLiteral(": ") + drawn.join(u'|')));
}

// The component's screen once the page's groups it asks for on showing have come and its
// details name the component's group.
void waitForGroups(ComponentDetailView& screen)
{
    // Both waits matter. The groups arrive from the loopback service only after the screen is
    // shown. The groupName label appears only when the details are built again with them.
    QTRY_VERIFY(!screen.groups().isEmpty());
    QTRY_VERIFY(screen.findChild<QLabel*>(QStringLiteral("groupName"))
                && screen.findChild<QLabel*>(QStringLiteral("groupName"))->isVisible());
}

// Fixed id, title and creation time keep each row's other texts the same from case to case, so
// only the status and severity words vary.
Incident sampleIncident(IncidentStatus status, std::optional<QString> severity = std::nullopt)
{
    Incident incident;
    incident.id = QStringLiteral("i1");
    incident.title = QStringLiteral("Slow checkout");
    incident.status = status;
    incident.severityName = std::move(severity);
    incident.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    return incident;
}

// As with incidents, only the status string varies between cases; it is passed through as the
// service would send it, such as in_progress.
Maintenance sampleMaintenance(const QString& status)
{
    Maintenance maintenance;
    maintenance.id = QStringLiteral("m1");
    maintenance.title = QStringLiteral("Database upgrade");
    maintenance.status = status;
    maintenance.scheduledFor = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    return maintenance;
}

// groupId g1 matches the group in LoopbackClient's account, which lets the component screen name
// its group.
Component sampleComponent(const QString& status)
{
    Component component;
    component.id = QStringLiteral("c1");
    component.name = QStringLiteral("Card authorisation");
    component.status = status;
    component.groupId = QStringLiteral("g1");
    return component;
}

StatusPage samplePage(PageStatus status)
{
    StatusPage page;
    page.id = QStringLiteral("p1");
    page.name = QStringLiteral("Checkout");
    page.status = status;
    return page;
}

// A client the screens are built with; nothing it is asked leaves the loopback service.
struct LoopbackClient
{
    // The account holds page p1 and group g1 on that page, the ids the sample component and the
    // detail screens are given.
    LoopbackClient()
    {
        fake.setAccount(R"({"pages": [{"id": "p1", "name": "Web"}],
                            "component_groups": [{"id": "g1", "name": "Payments", "status_page_id": "p1"}]})");
    }

    FakeService fake;
    InMemoryKeyStore keys{QStringLiteral("sk-test")};
    // Members are built in declaration order, so fake and keys exist before api takes the
    // service's origin and a pointer to keys. They are destroyed in reverse, so api goes first.
    StatusPageAPI api{fake.origin(), &keys};
};

void showAtMinimumSize(QWidget* screen)
{
    // Each detail screen is checked at the window's minimum size and only after it is exposed, so
    // its layout has run before its text is read.
    screen->resize(screenSize);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
}

} // namespace

class BadgeWholenessTest : public QObject
{
    Q_OBJECT

private:
    QFont m_originalFont;

    // Reads the current data row's font column, so only a test whose _data function adds that
    // column may call it. Each test calls it first, so every layout that follows uses that font.
    void useFont()
    {
        QFETCH(int, font);
        QApplication::setFont(DesktopFonts::font(font));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Kept so cleanup can restore the application font after each row has replaced it.
        m_originalFont = QApplication::font();
        // The scale this run was given is the one the painter draws at.
        QVERIFY(DrawnText::atGivenScale());
    }
    // Restoring after every row keeps a font chosen by one row from reaching the next test
    // function.
    void cleanup() { QApplication::setFont(m_originalFont); }

    void dashboardRow_data()
    {
        addWordRows<PageStatus>({{PageStatus::operational, "Operational"},
                                 {PageStatus::degraded, "Degraded"},
                                 {PageStatus::down, "Down"},
                                 {PageStatus::maintenance, "Maintenance"},
                                 {PageStatus::unknown, "Unknown"}});
    }
    void dashboardRow()
    {
        useFont();
        QFETCH(PageStatus, input);
        QFETCH(QString, word);
        DashboardListModel model;
        // The row comes from pageRow applied to the sample page, so the delegate gets the same Row
        // type the dashboard model holds.
        model.setItems({DashboardListDelegate::pageRow(samplePage(input))});
        // Here the drawn word and the spoken part are the same string.
        verifyRowWhole(DashboardListDelegate(), model, {word}, word);
    }

    void incidentRowStatus_data()
    {
        addWordRows<IncidentStatus>({{IncidentStatus::active, "Active"},
                                     {IncidentStatus::acknowledged, "Acknowledged"},
                                     {IncidentStatus::resolved, "Resolved"},
                                     {IncidentStatus::completed, "Completed"}});
    }
    void incidentRowStatus()
    {
        useFont();
        QFETCH(IncidentStatus, input);
        QFETCH(QString, word);
        IncidentListModel model;
        model.setItems({sampleIncident(input)});
        // The delegate is given the model it draws for; the temporary delegate and the model both
        // live until verifyRowWhole returns.
        verifyRowWhole(IncidentRowDelegate(&model), model, {word}, word);
    }

    void incidentRowSeverity_data()
    {
        addWordRows<QString>({{"critical", "Critical"},
                              {"major", "Major"},
                              {"minor", "Minor"},
                              {"maintenance", "Maintenance"},
                              {"sev-2 high", "Sev-2 High"}});
    }
    void incidentRowSeverity()
    {
        useFont();
        QFETCH(QString, input);
        QFETCH(QString, word);
        IncidentListModel model;
        model.setItems({sampleIncident(IncidentStatus::acknowledged, input)});
        // Acknowledged must be drawn whole beside the severity word, so a severity badge cannot
        // take the room the status needs. The spoken part carries a Severity prefix.
        verifyRowWhole(IncidentRowDelegate(&model), model, {word, QStringLiteral("Acknowledged")},
                       QStringLiteral("Severity ") + word);
    }

    void maintenanceRow_data()
    {
        addWordRows<QString>({{"scheduled", "Scheduled"},
                              {"in_progress", "In Progress"},
                              {"completed", "Completed"},
                              {"cancelled", "Cancelled"}});
    }
    void maintenanceRow()
    {
        useFont();
        QFETCH(QString, input);
        QFETCH(QString, word);
        MaintenanceListModel model;
        model.setItems({sampleMaintenance(input)});
        verifyRowWhole(MaintenanceRowDelegate(&model), model, {word}, word);
    }

    void componentRow_data()
    {
        // Component statuses are free strings, and the expected words raise only the first letter:
        // degradedperformance reads Degradedperformance. Both up and operational are listed, as
        // are down and majoroutage.
        addWordRows<QString>({{"up", "Up"},
                              {"operational", "Operational"},
                              {"degradedperformance", "Degradedperformance"},
                              {"degraded", "Degraded"},
                              {"partialoutage", "Partialoutage"},
                              {"down", "Down"},
                              {"majoroutage", "Majoroutage"},
                              {"undermaintenance", "Undermaintenance"},
                              {"unknown", "Unknown"}});
    }
    void componentRow()
    {
        useFont();
        QFETCH(QString, input);
        QFETCH(QString, word);
        // A component row needs its key and title set by hand, from the component's id and name;
        // the model's delegate draws the title, not the component.
        ComponentSection::Row row;
        row.component = sampleComponent(input);
        row.key = row.component.id;
        row.title = row.component.name;
        ComponentListModel model;
        model.setItems({row});
        verifyRowWhole(ComponentRowDelegate(), model, {word}, word);
    }

    void overviewActivityRow_data()
    {
        // The activity caption is the checked word: an active incident reads Active Incident, an
        // acknowledged one Incident Update.
        addWordRows<IncidentStatus>({{IncidentStatus::active, "Active Incident"},
                                     {IncidentStatus::acknowledged, "Incident Update"}});
    }
    void overviewActivityRow()
    {
        useFont();
        QFETCH(IncidentStatus, input);
        QFETCH(QString, word);
        const StatusPage page = samplePage(PageStatus::degraded);
        Incident incident = sampleIncident(input);
        // The incident and the maintenance carry the page's id, the same id the page passed to
        // content has.
        incident.statusPageId = page.id;
        Maintenance maintenance = sampleMaintenance(Maintenance::inProgressStatus);
        maintenance.statusPageId = page.id;
        ActivityListModel model;
        model.setItems(StatusPageOverviewView::content(page, {incident}, {maintenance}).activity);
        // verifyRowWhole looks only at row 0, so with both present the incident's row must come
        // first.
        verifyRowWhole(ActivityRowDelegate(), model, {word}, word);
        // Without the incident, row 0 is the in-progress maintenance, whose caption is checked the
        // same way.
        model.setItems(StatusPageOverviewView::content(page, {}, {maintenance}).activity);
        verifyRowWhole(ActivityRowDelegate(), model, {QStringLiteral("Maintenance in Progress")},
                       QStringLiteral("Maintenance in Progress"));
    }

    void overviewHeader_data()
    {
        addWordRows<PageStatus>({{PageStatus::operational, "Operational"},
                                 {PageStatus::degraded, "Degraded"},
                                 {PageStatus::down, "Down"},
                                 {PageStatus::maintenance, "Maintenance"},
                                 {PageStatus::unknown, "Unknown"}});
    }
    void overviewHeader()
    {
        useFont();
        QFETCH(PageStatus, input);
        QFETCH(QString, word);
        // The Overview is built with a null second argument here; only its header's status word is
        // read.
        StatusPageOverviewView view(samplePage(input), nullptr);
        showAtMinimumSize(&view);
        verifyScreenWhole(&view, {word});
    }

    void incidentScreen_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<IncidentStatus>("input");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("severityWord");
        // Each status is paired with one severity, so five rows cover every status and severity
        // word without a full cross product. Acknowledged appears twice so that Sev-2 High also
        // gets a row.
        const QList<std::tuple<IncidentStatus, QString, QString, QString>> rows{
            {IncidentStatus::active, "Active", "critical", "Critical"},
            {IncidentStatus::acknowledged, "Acknowledged", "major", "Major"},
            {IncidentStatus::resolved, "Resolved", "minor", "Minor"},
            {IncidentStatus::completed, "Completed", "maintenance", "Maintenance"},
            {IncidentStatus::acknowledged, "Acknowledged", "sev-2 high", "Sev-2 High"},
        };
        // Rows are named by status word, severity word and font, as in Active, Critical in the
        // first font.
        for (int font = 0; font < DesktopFonts::count; ++font)
            for (const auto& [status, word, severity, severityWord] : rows)
                QTest::addRow("%s, %s in %s", qPrintable(word), qPrintable(severityWord), DesktopFonts::names[font])
                    << font << status << word << severity << severityWord;
    }
    void incidentScreen()
    {
        useFont();
        QFETCH(IncidentStatus, input);
        QFETCH(QString, word);
        QFETCH(QString, severity);
        QFETCH(QString, severityWord);
        LoopbackClient client;
        Incident incident = sampleIncident(input, severity);
        // Setting acknowledged makes the screen show its acknowledgedBadge, which is checked along
        // with the status and severity badges below.
        incident.acknowledged = true;
        // The callback does nothing; the screen is only drawn and read.
        IncidentDetailView screen(incident, &client.api, [](const Incident&) {});
        showAtMinimumSize(&screen);
        verifyScreenWhole(&screen, {word, severityWord, QStringLiteral("Acknowledged")});
        QCOMPARE(screen.findChild<SymbolBadge*>(QStringLiteral("statusBadge"))->accessibleName(), word);
        QCOMPARE(screen.findChild<Badge*>(QStringLiteral("severityBadge"))->accessibleName(), severityWord);
        QCOMPARE(screen.findChild<SymbolBadge*>(QStringLiteral("acknowledgedBadge"))->accessibleName(),
                 QStringLiteral("Acknowledged"));
    }

    void maintenanceScreen_data() { maintenanceRow_data(); }
    void maintenanceScreen()
    {
        useFont();
        QFETCH(QString, input);
        QFETCH(QString, word);
        LoopbackClient client;
        MaintenanceDetailView screen(sampleMaintenance(input), QStringLiteral("p1"), &client.api,
                                     [](const Maintenance&) {}, [](const Maintenance&) {});
        showAtMinimumSize(&screen);
        verifyScreenWhole(&screen, {word});
        const QList<Badge*> badges = screen.findChildren<Badge*>();
        // Any badge on the screen whose accessible name is the status word passes, so the check
        // does not depend on an object name.
        QVERIFY(std::any_of(badges.begin(), badges.end(), [&](Badge* b) { return b->accessibleName() == word; }));
    }

    void monitorRowAndScreen_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<MonitorStatus>("input");
        QTest::addColumn<QString>("word");
        QTest::addColumn<MonitorType>("type");
        QTest::addColumn<QString>("typeWord");
        // The seven pairs cover each status at least once and each type once; operational and
        // degraded appear twice to reach API and SITE.
        const QList<std::tuple<MonitorStatus, QString, MonitorType, QString>> rows{
            {MonitorStatus::operational, "Operational", MonitorType::http, "HTTP"},
            {MonitorStatus::degraded, "Degraded", MonitorType::tcp, "TCP"},
            {MonitorStatus::down, "Down", MonitorType::dns, "DNS"},
            {MonitorStatus::paused, "Paused", MonitorType::smtp, "SMTP"},
            {MonitorStatus::unknown, "Unknown", MonitorType::custom, "CUSTOM"},
            {MonitorStatus::operational, "Operational", MonitorType::api, "API"},
            {MonitorStatus::degraded, "Degraded", MonitorType::site, "SITE"},
        };
        for (int font = 0; font < DesktopFonts::count; ++font)
            for (const auto& [status, word, type, typeWord] : rows)
                QTest::addRow("%s, %s in %s", qPrintable(word), qPrintable(typeWord), DesktopFonts::names[font])
                    << font << status << word << type << typeWord;
    }
    void monitorRowAndScreen()
    {
        useFont();
        QFETCH(MonitorStatus, input);
        QFETCH(QString, word);
        QFETCH(MonitorType, type);
        QFETCH(QString, typeWord);
        LoopbackClient client;
        Monitor monitor;
        monitor.id = QStringLiteral("mon1");
        monitor.name = QStringLiteral("Checkout API");
        monitor.type = type;
        monitor.status = input;
        // isPaused is set together with the paused status so the two fields agree.
        monitor.isPaused = input == MonitorStatus::paused;

        MonitorRowView row(monitor, &client.api);
        // The row is sized to the narrowest list width at its own preferred height before it is
        // shown and read.
        row.resize(rowWidth, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        verifyScreenWhole(&row, {word, typeWord});
        // The status word is a label and is read by its text, while the type badge is checked by
        // its accessible name.
        QCOMPARE(row.statusWord()->text(), word);
        QCOMPARE(row.typeBadge()->accessibleName(), typeWord);

        // The same monitor is then shown on its detail screen at the window's minimum size, where
        // both words must again be whole.
        MonitorDetailView screen(monitor, &client.api, [](const Monitor&) {});
        showAtMinimumSize(&screen);
        verifyScreenWhole(&screen, {word, typeWord});
        QCOMPARE(screen.statusBadge()->accessibleName(), word);
        QCOMPARE(screen.typeBadge()->accessibleName(), typeWord);
    }

    void componentScreen_data() { componentRow_data(); }
    void componentScreen()
    {
        useFont();
        QFETCH(QString, input);
        QFETCH(QString, word);
        LoopbackClient client;
        ComponentDetailView screen(sampleComponent(input), [](const Component&) {}, [](const Component&) {},
                                   QStringLiteral("p1"), &client.api);
        showAtMinimumSize(&screen);
        // The word is read only after the groups have arrived and the details have been rebuilt,
        // since the rebuilt layout is the one that must hold it whole.
        waitForGroups(screen);
        verifyScreenWhole(&screen, {word});
        // The status badge is found by its object name statusBadge and must speak the same word it
        // draws.
        QCOMPARE(screen.findChild<Badge*>(QStringLiteral("statusBadge"))->accessibleName(), word);
    }
};

QTEST_MAIN(BadgeWholenessTest)
#include "BadgeWholenessTest.moc"
