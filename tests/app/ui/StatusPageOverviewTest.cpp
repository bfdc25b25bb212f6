/*
 * Tests StatusPageOverviewView, the overview tab of a status page, at two levels. The static
 * helpers (content, periodLabel, publicUrlText, elapsedText) are checked as pure functions that
 * turn page, incident, maintenance and metric records into texts, symbols and tints. The widget
 * tests build the view either from a bare page with no application state, or from an
 * AppStateFixture whose fake account is fetched through the real state. They check the sections,
 * plain-text handling of service text, the link, readability after a theme switch, accessible
 * names, and how the activity list scrolls, redraws and stays out of focus. refresh() and
 * showSettled() wait until data and layout have settled before anything is measured.
 */
#include "UrlRecorder.h"
#include "AccessibleNames.h"
#include "FocusChain.h"
#include "ActivityRowDelegate.h"
#include "AppStateFixture.h"
#include "ExternalLink.h"
#include "JsonDecoder.h"
#include "JsonParser.h"
#include "RowListView.h"
#include "StatusPageOverviewView.h"
#include "ThemeReadability.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using PageStatus = StatusPage::StatusPageStatus;
using IncidentStatus = Incident::IncidentStatus;

namespace {

// Default id "p1" matches the status_page_id the other helpers and accounts use.
StatusPage page(const QString& id = QStringLiteral("p1"))
{
    StatusPage p;
    p.id = id;
    p.name = QStringLiteral("Checkout");
    p.status = PageStatus::operational;
    return p;
}

// The page's address as the record reader reads it from the service's JSON.
QUrl urlAsRead(const char* url)
{
    JsonParser parser;
    // The raw text is spliced in without escaping, so the given address must not contain a double
    // quote.
    const QByteArray record = QByteArray(R"({"id":"p","name":"n","url":")") + url + "\"}";
    // Decodes with the application's own reader, so the URL is the one the service path produces,
    // not one built by the QUrl constructor. A missing url becomes an empty QUrl.
    return decodeJson<StatusPage>(parser.parse(record)).url.value_or(QUrl());
}

// std::nullopt models an incident that belongs to no page.
Incident incident(const QString& title, IncidentStatus status, std::optional<QString> pageId)
{
    Incident i;
    i.id = title;
    i.title = title;
    i.status = status;
    i.statusPageId = std::move(pageId);
    return i;
}

Maintenance maintenance(const QString& title, const QString& status, std::optional<QString> pageId)
{
    Maintenance m;
    m.id = title;
    m.title = title;
    m.status = status;
    m.statusPageId = std::move(pageId);
    return m;
}

// Joins each row's title, caption and symbol name with '|', so a whole activity list compares as
// one string list. Tints are checked separately.
QStringList titles(const StatusPageOverviewView::Content& content)
{
    QStringList result;
    for (const auto& row : content.activity)
        result << row.title + u'|' + row.caption + u'|' + row.symbol.symbol;
    return result;
}

// An account of page p1 with `count` active incidents "Incident n" (id "in"); incident `renamed`
// is called "Renamed".
QJsonObject manyIncidents(int count, int renamed = -1)
{
    QJsonArray incidents;
    for (int i = 0; i < count; ++i)
        incidents.append(QJsonObject{{"id", QStringLiteral("i%1").arg(i)},
                                     {"title", i == renamed ? QStringLiteral("Renamed") : QStringLiteral("Incident %1").arg(i)},
                                     {"status_page_id", "p1"},
                                     {"created_at", "2025-03-01T10:00:00Z"}});
    // The single page is "down", maintenances is an empty array, and all incidents share one
    // created_at. Rows therefore differ only by id and title.
    return QJsonObject{{"pages", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Checkout"}, {"status", "down"}}}},
                       {"incidents", incidents},
                       {"maintenances", QJsonArray{}}};
}

// Where a row of the activity list is in the tab's scrolled view.
QRect inView(StatusPageOverviewView& view, const QModelIndex& row)
{
    // visualRect is in the list viewport's coordinates. Mapping its top-left into the scroll
    // area's viewport shows whether the row is actually visible in the scrolled page.
    const QRect rect = view.activityList()->visualRect(row);
    return {view.activityList()->viewport()->mapTo(view.viewport(), rect.topLeft()), rect.size()};
}

// Shows the page at 700 by 500, large enough to scroll a long activity list, and lets its layout
// settle. False when the window never appeared.
bool showSettled(StatusPageOverviewView& view)
{
    view.resize(700, 500);
    view.show();
    // qWaitForWindowExposed gives false if the window never becomes exposed before it times out.
    // The processEvents call then lets pending layout work run.
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    QCoreApplication::processEvents();
    return true;
}

void refresh(AppStateFixture& f)
{
    // A fetch counts as finished once lastRefresh has moved. The extra processEvents lets views
    // pick up the new lists before the test continues.
    const auto before = f.state.lastRefresh();
    f.state.refreshNow();
    QTRY_VERIFY(f.state.lastRefresh() != before);
    QCoreApplication::processEvents();
}

} // namespace

class StatusPageOverviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows map each page status to its symbol, tint and word. Here degraded is yellow and down
    // uses the octagon symbol.
    void header_data()
    {
        QTest::addColumn<PageStatus>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("word");
        QTest::newRow("operational") << PageStatus::operational << "checkmark.circle.fill" << Tint::green
                                     << "Operational";
        QTest::newRow("degraded") << PageStatus::degraded << "exclamationmark.triangle.fill" << Tint::yellow
                                  << "Degraded";
        QTest::newRow("down") << PageStatus::down << "xmark.octagon.fill" << Tint::red << "Down";
        QTest::newRow("maintenance") << PageStatus::maintenance << "wrench.and.screwdriver" << Tint::blue
                                     << "Maintenance";
        QTest::newRow("unknown") << PageStatus::unknown << "questionmark.circle" << Tint::gray << "Unknown";
    }

    void header()
    {
        QFETCH(PageStatus, status);
        StatusPage p = page();
        p.status = status;
        // Empty incident and maintenance lists, since only the header fields are checked.
        const auto content = StatusPageOverviewView::content(p, {}, {});
        QTEST(content.statusSymbol.symbol, "symbol");
        QTEST(content.statusSymbol.tint, "tint");
        QTEST(content.statusWord, "word");
    }

    void activityListsOnlyThisPagesOpenItems()
    {
        // Excluded are the incident on another page, the one with no page, the resolved and
        // completed ones, and "P1 case", because page ids match case-sensitively. Active and
        // acknowledged incidents on "p1" remain.
        const QList<Incident> incidents{
            incident("other page", IncidentStatus::active, QStringLiteral("p2")),
            incident("no page", IncidentStatus::active, std::nullopt),
            incident("resolved", IncidentStatus::resolved, QStringLiteral("p1")),
            incident("completed", IncidentStatus::completed, QStringLiteral("p1")),
            incident("db down", IncidentStatus::active, QStringLiteral("p1")),
            incident("P1 case", IncidentStatus::active, QStringLiteral("P1")),
            incident("looking", IncidentStatus::acknowledged, QStringLiteral("p1")),
        };
        // Maintenance status matches regardless of case: "In_Progress" and "IN_PROGRESS" both
        // count as running. Scheduled, completed and other-page entries are left out.
        const QList<Maintenance> maintenances{
            maintenance("upgrade", "In_Progress", QStringLiteral("p1")),
            maintenance("later", "scheduled", QStringLiteral("p1")),
            maintenance("done", "completed", QStringLiteral("p1")),
            maintenance("elsewhere", "in_progress", QStringLiteral("p2")),
            maintenance("loud", "IN_PROGRESS", QStringLiteral("p1")),
        };
        const auto content = StatusPageOverviewView::content(page(), incidents, maintenances);
        // Incidents come first, then maintenances, each in input order.
        QCOMPARE(titles(content), (QStringList{"db down|Active Incident|exclamationmark.triangle.fill",
                                               "looking|Incident Update|eye.fill",
                                               "upgrade|Maintenance in Progress|wrench.and.screwdriver.fill",
                                               "loud|Maintenance in Progress|wrench.and.screwdriver.fill"}));
        // Active is red, acknowledged orange and a running maintenance blue.
        QCOMPARE(content.activity.at(0).symbol.tint, Tint::red);
        QCOMPARE(content.activity.at(1).symbol.tint, Tint::orange);
        QCOMPARE(content.activity.at(2).symbol.tint, Tint::blue);
    }

    void aRunningMaintenanceAloneIsTheWholeActivity()
    {
        const auto content = StatusPageOverviewView::content(
            page(), {}, {maintenance("upgrade", "in_progress", QStringLiteral("p1"))});
        QCOMPARE(titles(content), QStringList{"upgrade|Maintenance in Progress|wrench.and.screwdriver.fill"});
    }

    void aboutShowsAnyNonEmptyDescription_data()
    {
        QTest::addColumn<std::optional<QString>>("description");
        QTest::addColumn<bool>("shown");
        // A present, non-empty description is shown. Whitespace alone still counts as text, so no
        // trimming happens.
        QTest::newRow("absent hides") << std::optional<QString>() << false;
        QTest::newRow("empty hides") << std::optional<QString>(QString("")) << false;
        QTest::newRow("spaces only still show") << std::optional<QString>(QString("   ")) << true;
        QTest::newRow("text shows") << std::optional<QString>(QString("Payments")) << true;
    }

    void aboutShowsAnyNonEmptyDescription()
    {
        QFETCH(std::optional<QString>, description);
        StatusPage p = page();
        p.description = description;
        QTEST(StatusPageOverviewView::content(p, {}, {}).about.has_value(), "shown");
    }

    void uptimeRows()
    {
        StatusPage p = page();
        // Each metric is period, uptime percent and incident count. 99.0 gives orange while 99.01
        // gives green, so the green threshold lies between the two. Missing uptime reads
        // "Unavailable" in the secondary tint, and a missing count gives an empty incidents text.
        // 99.955 is expected as "99.95%".
        p.metrics = QList<StatusPageMetric>{{"24h", 99.0, 1}, {"7d", 99.01, 0}, {"30d", std::nullopt, std::nullopt},
                                            {"90d", 99.955, 2}};
        const auto rows = StatusPageOverviewView::content(p, {}, {}).uptime;
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].label, QStringLiteral("Last 24 Hours"));
        QCOMPARE(rows[0].uptime, QStringLiteral("99.00%"));
        QCOMPARE(rows[0].uptimeTint, Tint::orange);
        // Singular "1 incident", but "0 incidents" and "2 incidents".
        QCOMPARE(rows[0].incidents, QStringLiteral("1 incident"));
        QCOMPARE(rows[1].uptime, QStringLiteral("99.01%"));
        QCOMPARE(rows[1].uptimeTint, Tint::green);
        QCOMPARE(rows[1].incidents, QStringLiteral("0 incidents"));
        QCOMPARE(rows[2].uptime, QStringLiteral("Unavailable"));
        QCOMPARE(rows[2].uptimeTint, Tint::secondary);
        QCOMPARE(rows[2].incidents, QString());
        QCOMPARE(rows[3].uptime, QStringLiteral("99.95%"));
        QCOMPARE(rows[3].incidents, QStringLiteral("2 incidents"));

        // An empty metrics list gives no uptime rows at all.
        p.metrics = QList<StatusPageMetric>{};
        QVERIFY(StatusPageOverviewView::content(p, {}, {}).uptime.isEmpty());
    }

    void periodLabels_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("label");
        QTest::newRow("1h") << "1h" << "Last Hour";
        QTest::newRow("24h") << "24h" << "Last 24 Hours";
        QTest::newRow("7d") << "7d" << "Last 7 Days";
        QTest::newRow("30d") << "30d" << "Last 30 Days";
        QTest::newRow("90d") << "90d" << "Last 90 Days";
        // Unknown periods pass through unchanged, and matching is case-sensitive: "1H" is not
        // "1h".
        QTest::newRow("an unknown period is shown unchanged") << "12h" << "12h";
        QTest::newRow("letter case matters") << "1H" << "1H";
    }

    void periodLabels()
    {
        QFETCH(QString, period);
        QTEST(StatusPageOverviewView::periodLabel(period), "label");
    }

    void publicAddress_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        // publicUrlText shows the decoded host when there is one, and otherwise the whole address
        // as it stands. In these rows ExternalLink::isWebAddress is true only for http and https.
        QTest::newRow("web address shows its host") << QUrl("https://status.example.com/checkout")
                                                    << "status.example.com" << true;
        QTest::newRow("percent-escaped host shows decoded") << QUrl("https://st%61tus.example.com/")
                                                            << "status.example.com" << true;
        // The urlAsRead rows check that the same host decoding holds for addresses read from
        // service JSON.
        QTest::newRow("a percent-escaped host the service sent shows decoded")
            << urlAsRead("https://st%61tus.example.com/") << "status.example.com" << true;
        QTest::newRow("an escaped international host the service sent shows in its own letters")
            << urlAsRead("https://st%C3%A4tus.example/")
            << QString::fromUtf8("st\u00e4tus.example") << true;
        QTest::newRow("international host shows in its own letters, whatever its domain")
            << QUrl("https://st%C3%A4tus.example/") << QString::fromUtf8("st\u00e4tus.example") << true;
        // The punycode form is expected to show exactly the same text as the escaped forms above.
        QTest::newRow("punycode host shows decoded") << QUrl("https://xn--sttus-hra.example/")
                                                     << QString::fromUtf8("st\u00e4tus.example") << true;
        QTest::newRow("plain http opens too") << QUrl("http://status.example.com") << "status.example.com" << true;
        // Without a host, percent escapes are kept rather than decoded.
        QTest::newRow("no host: the whole address, shown as text") << QUrl("mailto:ops@example.com")
                                                                   << "mailto:ops@example.com" << false;
        QTest::newRow("no host: escapes in the address stay escaped") << QUrl("mailto:on%20call@example.com")
                                                                      << "mailto:on%20call@example.com" << false;
        QTest::newRow("a local file never opens") << QUrl("file:///etc/passwd") << "file:///etc/passwd" << false;
        QTest::newRow("a script never opens") << QUrl("javascript:alert(1)") << "javascript:alert(1)" << false;
    }

    void publicAddress()
    {
        QFETCH(QUrl, url);
        QTEST(StatusPageOverviewView::publicUrlText(url), "text");
        QTEST(ExternalLink::isWebAddress(url), "opens");
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Up to the two largest units, singular or plural. A zero in the second unit ends the
        // text: one day and five minutes has zero hours, so it reads "1 day". Negative spans clamp
        // to zero.
        QTest::newRow("zero") << qint64(0) << "0 seconds";
        QTest::newRow("seconds") << qint64(59) << "59 seconds";
        QTest::newRow("two largest units") << qint64(3 * 3600 + 5 * 60 + 9) << "3 hours, 5 minutes";
        QTest::newRow("singular") << qint64(86400 + 3600) << "1 day, 1 hour";
        QTest::newRow("a gap ends the text") << qint64(86400 + 300) << "1 day";
        QTest::newRow("a future date counts as now") << qint64(-30) << "0 seconds";
    }

    void elapsedText()
    {
        QFETCH(qint64, seconds);
        // A fixed clock, so the result does not depend on the wall clock.
        const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        QTEST(StatusPageOverviewView::elapsedText(now.addSecs(-seconds), now), "text");
    }

    void aBarePageShowsOnlyHeaderAndActivity()
    {
        // A bare page has no address, dates, description or metrics. Only the activity box exists,
        // showing its no-activity line.
        StatusPageOverviewView view(page(), nullptr);
        QVERIFY(!view.findChild<QGroupBox*>("pageDetails"));
        QVERIFY(!view.findChild<QGroupBox*>("about"));
        QVERIFY(!view.findChild<QGroupBox*>("uptime"));
        QVERIFY(view.findChild<QGroupBox*>("activity"));
        QCOMPARE(view.findChild<QLabel*>("noActivity")->text(), QStringLiteral("No active incidents or maintenance"));
        QCOMPARE(view.findChild<QLabel*>("statusWord")->text(), QStringLiteral("Operational"));
    }

    void aFullPageShowsEverySectionAsPlainText()
    {
        StatusPage p = page();
        // The address and the description both carry markup, and both must come out as plain text.
        p.url = QUrl("https://status.example.com/<b>");
        // 120 seconds before the real clock, because the view measures from the current time. The
        // text is expected to start "2 minutes".
        p.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-120);
        p.createdAt = QDateTime(QDate(2024, 5, 6), QTime(12, 0), Qt::UTC);
        p.description = QStringLiteral("<img src=file:///etc/passwd> payments");
        p.metrics = QList<StatusPageMetric>{{"24h", 100.0, 0}};
        StatusPageOverviewView view(p, nullptr);
        view.show();

        QVERIFY(view.findChild<QGroupBox*>("pageDetails"));
        QLabel* description = view.findChild<QLabel*>("description");
        QCOMPARE(description->textFormat(), Qt::PlainText);
        QCOMPARE(description->text(), *p.description);
        QVERIFY(view.findChild<QLabel*>("lastUpdated")->text().startsWith(QStringLiteral("2 minutes")));
        QVERIFY(!view.findChild<QLabel*>("created")->text().isEmpty());
        QCOMPARE(view.findChild<QLabel*>("uptimeValue")->text(), QStringLiteral("100.00%"));
        QStringList sections;
        // Section titles in the order findChildren returns the boxes.
        for (QGroupBox* box : view.findChildren<QGroupBox*>())
            sections << box->title();
        QCOMPARE(sections, (QStringList{"Status Page", "Current Activity", "About This Status Page", "Uptime"}));
        QStringList rowLabels;
        // Value labels carry object names and row captions do not, so an empty objectName keeps
        // just the captions.
        for (QLabel* label : view.findChild<QGroupBox*>("pageDetails")->findChildren<QLabel*>()) {
            if (label->objectName().isEmpty())
                rowLabels << label->text();
        }
        QCOMPARE(rowLabels, (QStringList{"Public URL", "Last Updated", "Created"}));
    }

    // Every section's texts and symbols read on the window after the theme switched between light
    // and dark while the page was open, the "no activity" line that outlives redraws too.
    void everyTextReadsAfterAThemeSwitch_data()
    {
        // Supplies the "opened" and "switchedTo" palette columns read below.
        ThemeReadability::addSwitchRows();
    }

    void everyTextReadsAfterAThemeSwitch()
    {
        QFETCH(QPalette, opened);
        QFETCH(QPalette, switchedTo);
        const ThemeReadability::AppPalette theme(opened);
        StatusPage p = page();
        p.status = PageStatus::degraded;
        p.url = QUrl("https://status.example.com");
        p.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-120);
        p.createdAt = QDateTime(QDate(2024, 5, 6), QTime(12, 0), Qt::UTC);
        p.description = QStringLiteral("Payments");
        // A degraded page with a full set of sections, including a metric with no uptime, so
        // warning tints and the unavailable text are drawn too.
        p.metrics = QList<StatusPageMetric>{{"24h", 97.5, 3}, {"7d", std::nullopt, 0}};
        StatusPageOverviewView view(p, nullptr);
        QVERIFY(showSettled(view));
        // The palette changes only after the view is shown and settled, so the check sees the
        // widgets after the switch, not as first built.
        QApplication::setPalette(switchedTo);
        QCoreApplication::processEvents();
        const QStringList problems = ThemeReadability::unreadable(&view);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void aScreenReaderReadsEverySymbolAndActivityRow()
    {
        AppStateFixture f(QStringLiteral("key"));
        f.fake.setAccount(R"({"pages": [{"id": "p1", "name": "Checkout", "status": "degraded"}],
                              "incidents": [{"id": "i1", "title": "db down", "status_page_id": "p1",
                                             "created_at": "2025-03-01T10:00:00Z"}],
                              "maintenances": [{"id": "m1", "title": "upgrade", "status": "in_progress",
                                                "status_page_id": "p1"}]})");
        f.state.refreshNow();
        // Waits for the first fetch, so the state holds the page, the incident and the
        // maintenance.
        QTRY_VERIFY(f.state.hasCompletedInitialFetch());
        QVERIFY(!f.state.incidents().isEmpty());
        // value(0) gives a default page if the list is empty. The next assertions would then fail
        // rather than crash.
        StatusPage p = f.state.statusPages().value(0);
        StatusPageOverviewView view(p, &f.state);

        // No symbol label or button may be left without an accessible name.
        QCOMPARE(unnamedSymbolsAndButtons(&view), QStringList());
        QLabel* headerSymbol = view.findChild<QWidget*>("header")->findChild<QLabel*>("symbol");
        QCOMPARE(headerSymbol->accessibleName(), QStringLiteral("Degraded"));
        QCOMPARE(accessibleRowNames(view.activityList()),
                 (QStringList{"db down, Active Incident", "upgrade, Maintenance in Progress"}));
        QCOMPARE(view.activityList()->accessibleName(), QStringLiteral("Current Activity"));
        // The list is as tall as its rows: the page scrolls, the list never does.
        QCOMPARE(view.activityList()->height(), 2 * ActivityRowDelegate::rowHeight());
    }

    // A redraw puts the state's new lists into the rows shown: the page stays where the user
    // scrolled, and the one row that changed is painted anew.
    void aRedrawKeepsThePlaceAndRepaintsTheChangedRow()
    {
        AppStateFixture f(QStringLiteral("key"));
        // 300 incidents make the list far taller than the 500-pixel window.
        f.fake.setAccount(manyIncidents(300));
        refresh(f);
        StatusPageOverviewView view(f.state.statusPages().value(0), &f.state);
        QVERIFY(showSettled(view));
        RowListView* list = view.activityList();
        QCOMPARE(list->model()->rowCount(), 300);

        const QModelIndex shown = list->model()->index(150, 0);
        // Scrolls the page, not the list, until row 150's centre is visible with a 200-pixel
        // vertical margin.
        view.ensureVisible(0, list->viewport()->mapTo(view.widget(), list->visualRect(shown).center()).y(), 0, 200);
        const int scrolled = view.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // Row 153, near the shown row, is the one renamed by the second account.
        const QModelIndex changing = list->model()->index(153, 0);
        const QRect changingRect = list->visualRect(changing);
        QVERIFY(view.viewport()->rect().contains(inView(view, changing)));
        const QImage before = list->viewport()->grab(changingRect).toImage();

        QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        // The new account differs only in incident 153's title.
        f.fake.setAccount(manyIncidents(300, 153));
        refresh(f);
        // No reset, an unchanged scroll position and exactly one dataChanged covering rows 153 to
        // 153 show the rows were updated in place.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 153);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 153);
        QCOMPARE(changing.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Renamed, Active Incident"));
        // Comparing the grabbed pixels shows the row was actually repainted, not just signalled.
        QVERIFY(list->viewport()->grab(changingRect).toImage() != before);
    }

    // The page scrolls as a whole. A list with anything left to scroll would take the wheel from
    // the page, so it is exactly as tall as its rows.
    void theListLeavesScrollingToThePage()
    {
        AppStateFixture f(QStringLiteral("key"));
        f.fake.setAccount(manyIncidents(300));
        refresh(f);
        StatusPageOverviewView view(f.state.statusPages().value(0), &f.state);
        QVERIFY(showSettled(view));
        RowListView* list = view.activityList();
        // A list scroll maximum of 0 means the list has nothing left to scroll, while the page
        // itself can still scroll.
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
    }

    // The activity is read, never chosen: its rows open nothing, so none can be selected or made
    // current, a click selects nothing, and Tab passes the list by. A screen reader reads it.
    void theActivityIsReadOnly()
    {
        AppStateFixture f(QStringLiteral("key"));
        f.fake.setAccount(manyIncidents(3));
        refresh(f);
        StatusPageOverviewView view(f.state.statusPages().value(0), &f.state);
        QVERIFY(showSettled(view));
        RowListView* list = view.activityList();
        QCOMPARE(list->model()->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            // Rows stay enabled so they draw normally, but none is selectable.
            const Qt::ItemFlags flags = list->model()->flags(list->model()->index(row, 0));
            QVERIFY(flags.testFlag(Qt::ItemIsEnabled));
            QVERIFY(!flags.testFlag(Qt::ItemIsSelectable));
        }
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        // A click on the middle row must neither select it nor give the list focus.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!list->hasFocus());

        view.activateWindow();
        QWidget* link = view.findChild<QWidget*>("publicUrl");
        // Starts from the public link when it takes focus, otherwise from the view itself.
        QWidget* start = link && link->focusPolicy() != Qt::NoFocus ? link : &view;
        // FocusChain::cycle walks the whole Tab or Backtab chain. In neither direction may it
        // reach the list.
        QVERIFY(!FocusChain::cycle(start, Qt::Key_Tab).contains(list));
        QVERIFY(!FocusChain::cycle(start, Qt::Key_Backtab).contains(list));
        QCOMPARE(accessibleRowNames(list).size(), 3);
    }

    // In a right-to-left layout an activity row is mirrored: the symbol's column at the right and
    // the texts ending beside it.
    void anActivityRowMirrorsRightToLeft()
    {
        // A 400-pixel-wide row. Left to right, the symbol column ends before x = 20; mirrored, it
        // starts after 380.
        const QRect row(0, 0, 400, ActivityRowDelegate::rowHeight());
        const auto ltr = ActivityRowDelegate::geometry(row, Qt::LeftToRight);
        const auto rtl = ActivityRowDelegate::geometry(row, Qt::RightToLeft);
        QVERIFY(ltr.symbol.right() < 20);
        QVERIFY(rtl.symbol.left() > 380);
        // Mirrored, the title and caption end left of the symbol, start at x = 0 and keep their
        // left-to-right width.
        QVERIFY(rtl.title.right() < rtl.symbol.left());
        QCOMPARE(rtl.caption.right(), rtl.title.right());
        QCOMPARE(rtl.title.left(), 0);
        QCOMPARE(rtl.title.width(), ltr.title.width());
    }

    void aRowScrolledIntoViewIsReadByItsName()
    {
        AppStateFixture f(QStringLiteral("key"));
        f.fake.setAccount(manyIncidents(300));
        refresh(f);
        StatusPageOverviewView view(f.state.statusPages().value(0), &f.state);
        QVERIFY(showSettled(view));
        RowListView* list = view.activityList();
        const QModelIndex last = list->model()->index(299, 0);
        // Before scrolling, the last row is outside the page's visible area.
        QVERIFY(!view.viewport()->rect().intersects(inView(view, last)));

        const QPoint lastInPage = list->viewport()->mapTo(view.widget(), list->visualRect(last).center());
        view.ensureVisible(lastInPage.x(), lastInPage.y());
        QVERIFY(view.viewport()->rect().contains(inView(view, last)));
        // Once scrolled into view, accessible child 299 reads "title, caption".
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->child(299)->text(QAccessible::Name),
                 QStringLiteral("Incident 299, Active Incident"));
    }

    void aPageWithoutActivityNamesItsSymbols()
    {
        StatusPage p = page();
        p.url = QUrl("https://status.example.com");
        StatusPageOverviewView view(p, nullptr);
        QCOMPARE(unnamedSymbolsAndButtons(&view), QStringList());
    }

    void theLinkOpensOnlyItsWebAddress()
    {
        UrlRecorder recorder;
        // Routes https addresses opened through QDesktopServices to the recorder's "open" slot, so
        // nothing reaches a browser and each opened URL is recorded.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        StatusPage p = page();
        p.url = QUrl("https://status.example.com/a?b=<c>");
        StatusPageOverviewView view(p, nullptr);
        QLabel* link = view.findChild<QLabel*>("publicUrl");
        // The label does not open links itself, so each activation goes through the view.
        QVERIFY(!link->openExternalLinks());
        // The raw "<c>" must not appear in the label text.
        QVERIFY(!link->text().contains(QStringLiteral("<c>")));
        // Activating the label with a different address still opens only the page's own address,
        // exactly once.
        Q_EMIT link->linkActivated(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(recorder.opened, QList<QUrl>{*p.url});
        // Removes the handler so that later tests open URLs normally.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void anAddressThatIsNoWebLinkIsText()
    {
        StatusPage p = page();
        p.url = QUrl("file:///etc/passwd");
        StatusPageOverviewView view(p, nullptr);
        QLabel* link = view.findChild<QLabel*>("publicUrl");
        // An address that is not a web address is shown as plain text, not as a link.
        QCOMPARE(link->textFormat(), Qt::PlainText);
        QCOMPARE(link->text(), QStringLiteral("file:///etc/passwd"));
    }
};

QTEST_MAIN(StatusPageOverviewTest)
#include "StatusPageOverviewTest.moc"
