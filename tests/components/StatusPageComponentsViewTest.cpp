#include "Alerts.h"
#include "ComponentDetailView.h"
#include "ComponentRowView.h"
#include "ComponentViewFixture.h"
#include "ListStatePanel.h"
#include "MarqueeText.h"
#include "StatusPageComponentsView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using State = ListStatePanel::State;

namespace {

const QByteArray componentsPath = "/user/api/components";

StatusPage page()
{
    StatusPage p;
    p.id = QStringLiteral("page-1");
    p.name = QStringLiteral("Checkout");
    return p;
}

const QStringList loadedRows{"Core",        "API, Up",          "Edge", "CDN, Down, Static files",
                             "Ungrouped",   "Docs, Degraded",   "Other Components", "Legacy, Unknown"};

struct TabFixture : ComponentViewFixture
{
    QPointer<StatusPageComponentsView> tab;

    TabFixture()
    {
        tab = new StatusPageComponentsView(page(), &api);
        show(tab);
    }

    QListWidget* list() const { return tab->list(); }

    QListWidgetItem* rowNamed(const QString& accessibleText) const
    {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->data(Qt::AccessibleTextRole).toString() == accessibleText)
                return list()->item(i);
        }
        return nullptr;
    }
};

// The texts the state panel shows now.
QStringList shownTexts(QWidget* panel)
{
    QStringList shown;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            shown << label->text();
    }
    return shown;
}

QWidget* refreshButton(StatusPageComponentsView* tab)
{
    for (auto* button : tab->findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == QStringLiteral("refresh"))
            return button;
    }
    return nullptr;
}

} // namespace

// The Components tab against the loopback service, in a navigation stack as the dashboard has it.
class StatusPageComponentsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showingTheTabListsThePageBySection()
    {
        TabFixture f;
        QCOMPARE(f.tab->viewModel()->pageId(), QStringLiteral("page-1"));
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QCOMPARE(f.tab->statePanel()->state(), State::content);
        QCOMPARE(f.fake.requestCount(), 2);
        QCOMPARE(f.list()->accessibleName(), QStringLiteral("Components"));

        // Each row draws its status: symbol and badge are named as they read.
        auto* cdn = qobject_cast<ComponentRowView*>(f.list()->itemWidget(f.rowNamed("CDN, Down, Static files")));
        QVERIFY(cdn);
        auto* symbol = cdn->findChild<QLabel*>("statusSymbol");
        QCOMPARE(symbol->property("symbolName").toString(), QStringLiteral("xmark.octagon.fill"));
        QCOMPARE(symbol->accessibleName(), QStringLiteral("Down"));
        QCOMPARE(cdn->findChild<QLabel*>("statusBadge")->accessibleName(), QStringLiteral("Down"));
        QCOMPARE(cdn->findChild<QLabel*>("statusBadge")->text(), QStringLiteral("Down"));
        QCOMPARE(unnamedSymbolsAndButtons(f.tab), QStringList());
        // Section headers cannot be chosen.
        QVERIFY(!(f.list()->item(0)->flags() & Qt::ItemIsSelectable));
    }

    void aLongRowIsCutShortAndKeepsItsBadgeInView()
    {
        ComponentViewFixture f;
        const QString words = QStringLiteral("a long stretch of words ").repeated(12);
        f.fake.setAccount(QStringLiteral(R"({"components": [
            {"id": "a", "name": "%1", "monitor_state": "degraded", "description": "%1", "status_page_id": "page-1"},
            {"id": "b", "name": "Short", "monitor_state": "up", "description": "", "status_page_id": "page-1"}]})")
                              .arg(words)
                              .toUtf8()
                              .constData());
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_COMPARE(tab->list()->count(), 3); // "Ungrouped" and its two rows
        QWidget* viewport = tab->list()->viewport();

        auto* longRow = qobject_cast<ComponentRowView*>(tab->list()->itemWidget(tab->list()->item(1)));
        auto* badge = longRow->findChild<QLabel*>("statusBadge");
        QCOMPARE(badge->text(), QStringLiteral("Degraded"));
        const QRect badgeInList(badge->mapTo(viewport, QPoint(0, 0)), badge->size());
        QVERIFY(viewport->rect().contains(badgeInList));
        auto* description = longRow->findChild<MarqueeText*>("description");
        QVERIFY(description->shownText().endsWith(u'\u2026'));
        QVERIFY(!description->shownText().contains(u'\n'));

        // An empty description gives no second line.
        auto* shortRow = qobject_cast<ComponentRowView*>(tab->list()->itemWidget(tab->list()->item(2)));
        QVERIFY(!shortRow->findChild<MarqueeText*>("description"));
        QVERIFY(viewport->rect().contains(
            QRect(shortRow->findChild<QLabel*>("statusBadge")->mapTo(viewport, QPoint(0, 0)),
                  shortRow->findChild<QLabel*>("statusBadge")->size())));
    }

    void aPageWithoutComponentsSaysSo()
    {
        ComponentViewFixture f;
        f.fake.setAccount(R"({"components": []})");
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_VERIFY(!tab->viewModel()->isLoading());
        QCOMPARE(tab->statePanel()->state(), State::empty);
        QVERIFY(!Alerts::current(tab));
        QCOMPARE(shownTexts(tab->statePanel()),
                 (QStringList{"No Components", "This status page has no components yet."}));
    }

    void aFailedLoadAlertsThenKeepsShowingTheErrorWithRetry()
    {
        ComponentViewFixture f;
        f.fake.on("GET", componentsPath, FakeService::Reply::json("{}", 403));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);

        QTRY_VERIFY(tab->errorAlert());
        QMessageBox* alert = tab->errorAlert();
        QCOMPARE(Alerts::current(tab), alert);
        QCOMPARE(alert->text(), QStringLiteral("Error"));
        QCOMPARE(alert->informativeText(), QStringLiteral("Access forbidden. Check your API key scopes."));
        QCOMPARE(tab->statePanel()->state(), State::error);
        QVERIFY(tab->list()->count() == 0);

        buttonWithText(alert, QStringLiteral("OK"))->click();
        QTRY_VERIFY(!Alerts::current(tab));
        QVERIFY(!tab->viewModel()->showErrorAlert());
        // Not "No Components": the failure stays in view, with its text and a way to try again.
        QCOMPARE(tab->statePanel()->state(), State::error);
        QCOMPARE(tab->statePanel()->errorText(), QStringLiteral("Access forbidden. Check your API key scopes."));

        f.fake.clearRoutes();
        tab->statePanel()->retryButton()->click();
        QCOMPARE(tab->statePanel()->state(), State::loading);
        QCOMPARE(shownTexts(tab->statePanel()), QStringList{"Loading Components..."});
        QTRY_COMPARE(accessibleNames(tab->list()), loadedRows);
        QCOMPARE(tab->statePanel()->state(), State::content);
    }

    void aNewLoadTakesTheOldAlertAway()
    {
        ComponentViewFixture f;
        f.fake.on("GET", componentsPath, FakeService::Reply::json("{}", 500));
        auto* tab = new StatusPageComponentsView(page(), &f.api);
        f.show(tab);
        QTRY_VERIFY(tab->errorAlert());
        QCOMPARE(tab->errorAlert()->informativeText(), QStringLiteral("Server returned HTTP status code 500."));

        // The toolbar's "Refresh" is there in every state, the error panel's too.
        f.fake.clearRoutes();
        QWidget* refresh = refreshButton(tab);
        QVERIFY(refresh->isVisible());
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_VERIFY(!Alerts::current(tab));
        QTRY_COMPARE(tab->statePanel()->state(), State::content);
        QTRY_COMPARE(f.fake.requestCount(), 4);
    }

    void refreshReloadsFromTheToolbarAndWithF5InsideTheTab()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        QTRY_VERIFY(!f.tab->viewModel()->isLoading());
        QWidget* refresh = refreshButton(f.tab);
        QCOMPARE(refresh->accessibleName(), QStringLiteral("Refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5)"));
        QCOMPARE(unnamedSymbolsAndButtons(f.tab), QStringList());

        // The window has an F5 of its own (the app's refresh); inside the tab, the tab's wins.
        QAction windowRefresh;
        windowRefresh.setShortcut(QKeySequence::Refresh);
        f.stack->addAction(&windowRefresh);
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        f.fake.clearRequests();
        f.stack->activateWindow();
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_F5);
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 1);
        QCOMPARE(windowRefreshed.size(), 0);

        QTRY_VERIFY(!f.tab->viewModel()->isLoading());
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 2);
        // During the reload the rows stay.
        QCOMPARE(f.tab->statePanel()->state(), State::content);
    }

    void choosingARowPushesItsDetailAndBackReloads()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);

        QListWidgetItem* docs = f.rowNamed("Docs, Degraded");
        // A double click reports the row twice; one screen comes up.
        Q_EMIT f.list()->itemClicked(docs);
        Q_EMIT f.list()->itemActivated(docs);
        QCOMPARE(f.stack->depth(), 2);
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());
        QVERIFY(detail);
        QCOMPARE(detail, f.tab->detailView());
        QCOMPARE(detail->component().id, QStringLiteral("c2"));
        QCOMPARE(f.tab->presentedComponent()->id, QStringLiteral("c2"));
        QCOMPARE(f.stack->title(), QStringLiteral("Component Details"));

        // A header leads nowhere.
        Q_EMIT f.list()->itemClicked(f.list()->item(0));
        QCOMPARE(f.stack->depth(), 2);

        f.fake.clearRequests();
        f.stack->back();
        QVERIFY(!f.tab->presentedComponent());
        QTRY_COMPARE(f.requestsTo("GET", componentsPath).size(), 1); // shown again: loads again
    }

    void aSaveUpdatesTheRowAndMovesItToItsNewSection()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->itemClicked(f.rowNamed("Docs, Degraded"));
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());

        detail->startEditing();
        detail->findChild<QLineEdit*>("nameField")->setText(QStringLiteral("Guides"));
        detail->findChild<QPushButton*>("status-down")->click();
        detail->save();
        QTRY_VERIFY(!detail->isEditing());
        QCOMPARE(f.tab->presentedComponent()->name, QStringLiteral("Guides"));
        QCOMPARE(f.stack->top(), detail);
        QCOMPARE(f.tab->viewModel()->components().at(1).name, QStringLiteral("Guides"));
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Guides, Down")));

        Component moved = f.tab->viewModel()->components().at(1);
        moved.groupId = QStringLiteral("g1");
        f.tab->componentUpdated(moved);
        QCOMPARE(accessibleNames(f.list()).mid(0, 3),
                 (QStringList{"Core", "API, Up", "Guides, Down"}));
        QVERIFY(!accessibleNames(f.list()).contains(QStringLiteral("Ungrouped")));
    }

    void aSaveEndingAfterTheUserWentBackNeverComesBack()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->itemClicked(f.rowNamed("Docs, Degraded"));
        QPointer<ComponentDetailView> detail = qobject_cast<ComponentDetailView*>(f.stack->top());
        // The service answers the save only once the test lets it.
        auto release = std::make_shared<std::atomic<bool>>(false);
        f.fake.on("PUT", "/user/api/components/c2", [release](const FakeService::Request&) {
            for (int waited = 0; !*release && waited < 5000; waited += 10)
                std::this_thread::sleep_for(10ms);
            return FakeService::Reply::json(
                R"({"data": {"id": "c2", "name": "Guides", "monitor_state": "up", "status_page_id": "page-1"}})");
        });
        detail->startEditing();
        detail->findChild<QLineEdit*>("nameField")->setText(QStringLiteral("Guides"));
        detail->save();
        QVERIFY(detail->isPerformingAction());

        f.fake.clearRequests();
        f.stack->back();
        QTRY_VERIFY(!detail);
        QTRY_VERIFY(!f.tab->viewModel()->isLoading() && f.fake.requestCount() >= 2); // shown again: reloaded
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Docs, Degraded")));

        *release = true;
        QTRY_VERIFY(f.tab->viewModel()->components().at(1).name == QStringLiteral("Guides"));
        QTest::qWait(50);
        QCOMPARE(f.stack->depth(), 1);
        QCOMPARE(f.stack->top(), f.tab.data());
        QVERIFY(!f.tab->presentedComponent());
        QVERIFY(accessibleNames(f.list()).contains(QStringLiteral("Guides, Up")));
    }

    void aDeletionRemovesTheRowAndClosesTheScreen()
    {
        TabFixture f;
        QTRY_COMPARE(accessibleNames(f.list()), loadedRows);
        Q_EMIT f.list()->itemClicked(f.rowNamed("API, Up"));
        auto* detail = qobject_cast<ComponentDetailView*>(f.stack->top());

        detail->confirmDeletion();
        buttonWithText(detail->deleteConfirmation(), QStringLiteral("Delete"))->click();
        QTRY_COMPARE(f.stack->depth(), 1);
        QVERIFY(!f.tab->presentedComponent());
        QCOMPARE(f.requestsTo("DELETE", "/user/api/components/1").size(), 1);
        QTRY_VERIFY(!accessibleNames(f.list()).contains(QStringLiteral("API, Up")));
        QCOMPARE(accessibleNames(f.list()).mid(0, 2), (QStringList{"Core", "Edge"}));
    }

    void aTabWithoutAStackShowsButPushesNothing()
    {
        ComponentViewFixture f;
        StatusPageComponentsView tab(page(), &f.api);
        tab.show();
        QTRY_COMPARE(tab.viewModel()->components().size(), 4);
        tab.presentComponent(tab.viewModel()->components().first());
        QVERIFY(!tab.detailView());
    }
};

QTEST_MAIN(StatusPageComponentsViewTest)
#include "StatusPageComponentsViewTest.moc"
