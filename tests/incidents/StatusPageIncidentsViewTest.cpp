// The Incidents tab against the fake service: its panels in their order, its rows, the incident
// screen it pushes, and what reaches the list after an action.
#include "AccessibleNames.h"
#include "Badge.h"
#include "IncidentDetailView.h"
#include "IncidentsFixture.h"
#include "ListStatePanel.h"
#include "MarqueeText.h"
#include "NavigationStack.h"
#include "StatusDot.h"
#include "StatusPageIncidentsView.h"
#include "Tint.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <chrono>

using namespace std::chrono_literals;
using Content = StatusPageIncidentsView::Content;

namespace {

// The tab as the root of a navigation stack, the way the dashboard shows it.
struct Tab
{
    explicit Tab(StatusPageAPI* api, const QString& pageId = QStringLiteral("p1"))
        : view(new StatusPageIncidentsView(pageId, api))
        , stack(view)
    {
        stack.resize(600, 500);
    }

    QStringList rowNames() const { return accessibleRowNames(view->list()); }

    QWidget* row(int index) const { return view->list()->itemWidget(view->list()->item(index)); }
    ListStatePanel* panel() const { return view->findChild<ListStatePanel*>("statePanel"); }
    QWidget* toolButton(const char* action) const
    {
        return view->findChild<QToolBar*>()->widgetForAction(view->findChild<QAction*>(QLatin1String(action)));
    }

    StatusPageIncidentsView* view;
    NavigationStack stack;
};

Incident created(const char* id)
{
    Incident incident;
    incident.id = QString::fromLatin1(id);
    incident.title = QStringLiteral("Created here");
    incident.createdAt = QDateTime::currentDateTimeUtc();
    return incident;
}

} // namespace

class StatusPageIncidentsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contentFor_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<Content>("content");
        QTest::newRow("a first load shows the spinner") << true << false << true << Content::loading;
        QTest::newRow("loading wins over an old error") << true << true << true << Content::loading;
        QTest::newRow("a failed first load shows the error") << false << true << true << Content::error;
        QTest::newRow("no incidents shows the empty panel") << false << false << true << Content::empty;
        QTest::newRow("rows stay while loading") << true << false << false << Content::list;
        QTest::newRow("rows stay after a failed load") << false << true << false << Content::list;
    }

    void contentFor()
    {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, empty);
        QFETCH(Content, content);
        QCOMPARE(StatusPageIncidentsView::contentFor(loading, error, empty), content);
    }

    void theFirstAppearanceLoadsThenShowsTheRows()
    {
        IncidentsFixture f;
        f.fake.setDefaultDelay(150ms);
        Tab t(&f.api);
        QVERIFY(!t.view->viewModel());
        t.stack.show();
        QVERIFY(t.view->viewModel());
        QCOMPARE(t.view->content(), Content::loading);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->content(), Content::list);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::content);
        QCOMPARE(t.view->list()->count(), 2);
        const QString date = QLocale().toString(QDate(2025, 3, 1), QLocale::ShortFormat);
        QCOMPARE(t.rowNames(), (QStringList{"Payments failing, Active, Severity Critical, " + date,
                                            "Slow search, Resolved, " + date}));
        QCOMPARE(unnamedSymbolsAndButtons(t.view), QStringList());
    }

    void rowsShowStatusAndSeverity()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        QWidget* active = t.row(0);
        QCOMPARE(active->findChild<StatusDot*>()->colour(), tintColor(Tint::red, active));
        QCOMPARE(active->findChild<StatusDot*>()->accessibleName(), QStringLiteral("Active"));
        QCOMPARE(active->findChild<Badge*>("statusBadge")->text(), QStringLiteral("Active"));
        QCOMPARE(active->findChild<Badge*>("severityBadge")->text(), QStringLiteral("Critical"));
        QCOMPARE(active->findChild<Badge*>("severityBadge")->colour(), tintColor(Tint::red, active));
        QWidget* resolved = t.row(1);
        QCOMPARE(resolved->findChild<StatusDot*>()->colour(), tintColor(Tint::green, resolved));
        QCOMPARE(resolved->findChild<Badge*>("statusBadge")->text(), QStringLiteral("Resolved"));
        QVERIFY(!resolved->findChild<Badge*>("severityBadge"));
    }

    void aLongTitleGivesWayToTheStatusBadge()
    {
        IncidentsFixture f;
        f.fake.setAccount(IncidentsFixture::json(
            "{'incidents': [{'id': 'long', 'status_page_id': 'p1', 'created_at': '2025-03-01T10:00:00Z',"
            " 'title': 'A very long incident title about the primary database cluster in every region at once',"
            " 'acknowledged_at': '2025-03-01T10:01:00Z'}]}").constData());
        Tab t(&f.api);
        t.stack.resize(420, 300);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 1);
        QWidget* row = t.row(0);
        QTRY_VERIFY(row->width() > 0);
        QVERIFY(row->width() <= t.view->list()->viewport()->width());
        auto* badge = row->findChild<Badge*>("statusBadge");
        QCOMPARE(badge->text(), QStringLiteral("Acknowledged"));
        QVERIFY(badge->geometry().right() <= row->width());
        QVERIFY(badge->width() >= badge->sizeHint().width());
        QVERIFY(row->findChild<MarqueeText*>("title")->shownText().endsWith(QChar(0x2026)));
    }

    void aPageWithoutIncidentsShowsTheEmptyPanel()
    {
        IncidentsFixture f;
        Tab t(&f.api, QStringLiteral("p9"));
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::empty);
        QCOMPARE(t.panel()->state(), ListStatePanel::State::empty);
    }

    void aFailedFirstLoadOffersRetry()
    {
        IncidentsFixture f;
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{}", 502));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::error);
        QCOMPARE(t.panel()->errorText(), QStringLiteral("Server returned HTTP status code 502."));

        f.fake.clearRoutes();
        f.fake.setDefaultDelay(150ms);
        QTest::mouseClick(t.panel()->retryButton(), Qt::LeftButton);
        QCOMPARE(t.view->content(), Content::loading);
        QTRY_COMPARE(t.view->content(), Content::list);
        QCOMPARE(f.fake.requestCount(), 2);
    }

    void aFailedReloadLeavesTheRows()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{}", 500));
        t.view->refresh();
        QCOMPARE(t.view->content(), Content::list);
        QTRY_VERIFY(!t.view->viewModel()->isLoading());
        QCOMPARE(t.view->content(), Content::list);
        QCOMPARE(t.view->list()->count(), 2);
    }

    void f5AndTheToolbarReload()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        QCOMPARE(f.fake.requestCount(), 1);
        // The window has an F5 of its own (the app's refresh); inside the tab, the tab's wins.
        QAction windowRefresh;
        windowRefresh.setShortcut(QKeySequence::Refresh);
        t.stack.addAction(&windowRefresh);
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        t.view->list()->setFocus();
        QTest::keyClick(t.view->list(), Qt::Key_F5);
        QTRY_COMPARE(f.fake.requestCount(), 2);
        QCOMPARE(windowRefreshed.size(), 0);
        QCOMPARE(t.toolButton("refresh")->accessibleName(), QStringLiteral("Refresh"));
        QTest::mouseClick(t.toolButton("refresh"), Qt::LeftButton);
        QTRY_COMPARE(f.fake.requestCount(), 3);
    }

    void thePlusButtonAsksForTheNewIncidentSheet()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        StatusPageIncidentsView* openedFor = nullptr;
        t.view->setCreateIncidentOpener([&openedFor](StatusPageIncidentsView* tab) { openedFor = tab; });
        QSignalSpy requested(t.view, &StatusPageIncidentsView::createIncidentRequested);
        QWidget* plus = t.toolButton("newIncident");
        QCOMPARE(plus->accessibleName(), QStringLiteral("New Incident"));
        QCOMPARE(plus->toolTip(), QStringLiteral("New Incident"));
        t.stack.show();
        QTest::mouseClick(plus, Qt::LeftButton);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(openedFor, t.view);
    }

    void aCreatedIncidentShowsFirstAtOnce()
    {
        IncidentsFixture f;
        Tab t(&f.api, QStringLiteral("p9"));
        t.stack.show();
        QTRY_COMPARE(t.view->content(), Content::empty);
        t.view->incidentCreated(created("new"));
        QCOMPARE(t.view->content(), Content::list);
        QCOMPARE(t.view->list()->count(), 1);
        QVERIFY(t.rowNames().first().startsWith(QStringLiteral("Created here, Active")));
    }

    void choosingARowPushesItsScreenAndBackClearsIt()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        QListWidgetItem* second = t.view->list()->item(1);
        QTest::mouseClick(t.view->list()->viewport(), Qt::LeftButton, {},
                          t.view->list()->visualItemRect(second).center());
        QCOMPARE(t.stack.depth(), 2);
        auto* screen = qobject_cast<IncidentDetailView*>(t.stack.top());
        QVERIFY(screen);
        QCOMPARE(screen->incident().id, QStringLiteral("i2"));
        QCOMPARE(t.view->presentedIncident()->id, QStringLiteral("i2"));
        QCOMPARE(t.stack.title(), QStringLiteral("Slow search"));

        const qsizetype before = f.fake.requestCount();
        t.stack.back();
        QVERIFY(!t.view->presentedIncident());
        QVERIFY(!t.view->presentedView());
        QTRY_COMPARE(f.fake.requestCount(), before + 1); // the tab is on screen again: it reloads
    }

    // An update applies to the open screen of the same incident only, and keeps what the user is
    // doing there; after going back nothing reopens.
    void anUpdateReachesOnlyTheLiveScreenOfThatIncident()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        IncidentDetailView* screen = t.view->presentedView();
        screen->beginUpdate();

        Incident other = t.view->viewModel()->incidents().at(1);
        other.title = QStringLiteral("Not this one");
        t.view->incidentUpdated(other);
        QCOMPARE(screen->incident().id, QStringLiteral("i1"));

        Incident newer = t.view->viewModel()->incidents().at(0);
        newer.title = QStringLiteral("Payments recovering");
        t.view->incidentUpdated(newer);
        QCOMPARE(screen->incident().title, QStringLiteral("Payments recovering"));
        QVERIFY(screen->isEditing());
        QCOMPARE(t.view->viewModel()->incidents().at(0).title, QStringLiteral("Payments failing")); // rows wait for a load

        t.stack.back();
        t.view->incidentUpdated(newer);
        QCOMPARE(t.stack.depth(), 1);
        QVERIFY(!t.view->presentedIncident());
    }

    void aLateAnswerNeverReopensAClosedScreen()
    {
        IncidentsFixture f;
        f.fake.on("POST", "/user/api/incidents/i1/acknowledge", FakeService::Reply::empty().after(250ms));
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        QPointer<IncidentDetailView> screen = t.view->presentedView();
        screen->performAction(IncidentDetailView::DetailAction::acknowledge);
        t.stack.back();
        QTRY_VERIFY(!screen);
        QTRY_VERIFY(f.fake.requests().last().path == QStringLiteral("/user/api/v1/incidents/i1"));
        QTest::qWait(100);
        QCOMPARE(t.stack.depth(), 1);
        QVERIFY(!t.view->presentedIncident());
    }

    void aDeletedIncidentLeavesTheListAtOnce()
    {
        IncidentsFixture f;
        Tab t(&f.api);
        t.stack.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        // The reload that follows going back is slow; the row is gone before it answers.
        f.fake.on("GET", "/user/api/v1/incidents", FakeService::Reply::json("{\"data\": []}").after(2s));
        t.view->selectIncident(t.view->viewModel()->incidents().at(0));
        t.view->presentedView()->performAction(IncidentDetailView::DetailAction::deleteIncident);
        QTRY_COMPARE(t.stack.depth(), 1);
        QCOMPARE(t.view->list()->count(), 1);
        QVERIFY(t.rowNames().first().startsWith(QStringLiteral("Slow search")));
    }
};

QTEST_MAIN(StatusPageIncidentsViewTest)
#include "StatusPageIncidentsViewTest.moc"
