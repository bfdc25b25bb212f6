/*
 * Widget tests for StatusPageMaintenancesView, shown as the root of a NavigationStack over a
 * FakeService, with Clock fixed at now, US English per test, and TZ Kolkata set in main. Tab
 * builds the account and shows the stack. It also gives handles to the top detail screen, the row
 * model and the delegate's layout of a row. The tests drive the tab as a user would: panel states,
 * accessible row names, row geometry, and refresh by action and F5. They also open detail screens
 * whose actions patch the list, delete windows, walk the focus, keep the scroll and selection over
 * reloads, and use the create sheet.
 */
#include "FocusChain.h"
#include "MaintenanceTestSupport.h"


#include "Alerts.h"
#include "Clock.h"
#include "CreateMaintenanceView.h"
#include "ListStatePanel.h"
#include "MaintenanceDetailView.h"
#include "MaintenanceListModel.h"
#include "MaintenanceRowDelegate.h"
#include "NavigationStack.h"
#include "RowListView.h"
#include "StatusPageMaintenancesView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// With TZ Asia/Kolkata this is 17:30 local on 3/1/25, so now plus 2 days reads 3/3/25 and plus 5
// days reads 3/6/25 in row names.
const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
const QByteArray listPath = "/user/api/v1/maintenances";

StatusPage pageOne()
{
    StatusPage page;
    page.id = QStringLiteral("p1");
    page.name = QStringLiteral("Web");
    return page;
}

// Reads each child of the list's accessibility interface, so checks see what a screen reader
// announces rather than the model's data.
QStringList rowNames(QAbstractItemView* list)
{
    QStringList names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names;
}

// Returns null when no button has exactly that text.
QAbstractButton* boxButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The tab as the root of a navigation stack, over a fake service.
struct Tab
{
    MaintenanceFixture f;
    // QPointer becomes null if the view is destroyed; the stack is built on the view in show.
    QPointer<StatusPageMaintenancesView> view;
    std::unique_ptr<NavigationStack> stack;

    explicit Tab(const QJsonArray& maintenances)
    {
        f.fake.setAccount(QJsonObject{{"maintenances", maintenances}});
    }

    void show()
    {
        view = new StatusPageMaintenancesView(pageOne(), &f.api);
        stack = std::make_unique<NavigationStack>(view);
        stack->resize(640, 600);
        stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(stack.get()));
    }

    MaintenanceDetailView* top() const { return qobject_cast<MaintenanceDetailView*>(stack->top()); }
    int count() const { return view->rowModel()->rowCount(); }
    QModelIndex index(int row) const { return view->rowModel()->index(row); }
    // Where the delegate puts the parts of a row, and the look it paints them from.
    MaintenanceRowDelegate::Layout row(int row) const
    {
        // The layout is computed from the row's current visual rect, so it reflects the list's
        // present width.
        return view->rowDelegate()->layout(index(row), view->list()->visualRect(index(row)), view->list());
    }
};

// Only m1 and m3 belong to p1, so the tab lists two rows: m1 starts two days after now, and m3 is
// cancelled and has no start.
QJsonArray threeWindows()
{
    return QJsonArray{
        maintenanceRecord("m1", "p1", {{"title", "Kernel"}, {"start_at", wireDate(now.addDays(2))}}),
        maintenanceRecord("m2", "p2"),
        maintenanceRecord("m3", "p1", {{"title", "Network"}, {"status", "cancelled"}}),
    };
}

} // namespace

class StatusPageMaintenancesViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setFixed(now);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        Clock::reset();
        QLocale::setDefault(QLocale::c());
    }

    void showsThePagesRowsWithNamesForScreenReaders()
    {
        Tab t(threeWindows());
        t.show();
        // Right after show, before the fake answers, the panel reads loading; QTRY then waits for
        // content.
        QCOMPARE(t.view->panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::content);
        // A row name is the title, the status label and, when start_at is set, "starts" with the
        // local date; Network has no start, so its name ends at its status.
        QCOMPARE(rowNames(t.view->list()),
                 (QStringList{"Kernel, Scheduled, starts 3/3/25", "Network, Cancelled"}));
        QCOMPARE(t.view->newMaintenanceButton()->accessibleName(), QStringLiteral("New Maintenance"));
        QCOMPARE(t.view->newMaintenanceButton()->toolTip(), QStringLiteral("New Maintenance"));
        QCOMPARE(unnamedOwnControls(t.view), QStringList());
    }

    void aLongTitleGivesWayToTheBadgeAndTheChevron()
    {
        Tab t(QJsonArray{maintenanceRecord("m1", "p1", {{"title", "A very long maintenance title about the primary "
                                                                  "database cluster in every region at once"},
                                                        {"start_at", wireDate(now.addDays(2))}})});
        t.show();
        // Shrinking to 420 wide forces the long title to be cut, so the badge, date and chevron
        // keep their room.
        t.stack->resize(420, 300);
        QTRY_COMPARE(t.count(), 1);
        RowListView* list = t.view->list();
        const QRect rect = list->visualRect(t.index(0));
        QTRY_VERIFY(rect.width() > 0);
        QVERIFY(rect.right() < list->viewport()->width());
        const MaintenanceRowDelegate::Layout row = t.row(0);
        const BadgeLook badge = row.look.statusBadge(list);
        QCOMPARE(badge.text, QStringLiteral("Scheduled"));
        QCOMPARE(badge.colour, tintColor(Tint::blue, list));
        // The badge rect must equal the look's own measured size in its font, so layout and
        // painting agree.
        QCOMPARE(row.statusBadge.size(), badge.size(badge.font()));
        QVERIFY(row.date && row.date->left() > row.statusBadge.right());
        QVERIFY(row.chevron.right() <= rect.right());
        QVERIFY(row.title.right() < row.chevron.left());
        QVERIFY(row.shownTitle.endsWith(QChar(0x2026)));
        // What the delegate paints is that look: the dot in the status colour.
        QCOMPARE(list->viewport()->grab().toImage().pixelColor(row.dot.center()), tintColor(Tint::blue, list));
    }

    void aFailedFirstLoadShowsTheErrorAndRetryLoadsAgain()
    {
        Tab t(threeWindows());
        t.f.fake.on("GET", listPath, FakeService::Reply::json(R"({})", 500));
        t.show();
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::error);
        QCOMPARE(t.view->panel()->errorText(), QStringLiteral("Server returned HTTP status code 500."));

        // With the routes cleared, the retry is answered from the account data, giving the two p1
        // rows.
        t.f.fake.clearRoutes();
        QTest::mouseClick(t.view->panel()->retryButton(), Qt::LeftButton);
        // Retry shows loading synchronously, before the answer arrives.
        QCOMPARE(t.view->panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::content);
        QCOMPARE(t.count(), 2);
    }

    void noWindowsShowsTheEmptyPanel()
    {
        // Only a p2 window: the load succeeds but keeps nothing, so the panel reads empty, not
        // error.
        Tab t(QJsonArray{maintenanceRecord("m2", "p2")});
        t.show();
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::empty);
    }

    void showingTheTabAgainLoadsAgain()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.f.fake.requestCount(), 1);
        // Hiding and showing the stack again counts as showing the tab again, and brings a second
        // request.
        t.stack->hide();
        t.stack->show();
        QTRY_COMPARE(t.f.fake.requestCount(), 2);
    }

    void refreshLoadsAgain()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        // m4 is added after the first load, so only the refresh request can bring it in as a third
        // row.
        t.f.fake.addRecord(QStringLiteral("maintenances"), maintenanceRecord("m4", "p1", {{"title", "Late"}}));
        auto* refresh = t.view->findChild<QAction*>(QStringLiteral("refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5)"));
        refresh->trigger();
        QTRY_COMPARE(t.count(), 3);
        QCOMPARE(t.f.fake.requestCount(), 2);

        // F5 inside the tab reloads it, ahead of a window-wide F5 of the app's own.
        QAction windowRefresh;
        windowRefresh.setShortcut(QKeySequence::Refresh);
        t.view->window()->addAction(&windowRefresh);
        // The window-level action shares F5 with the tab's; a zero count shows the key went to the
        // tab's reload and not to the window's action.
        QSignalSpy windowRefreshed(&windowRefresh, &QAction::triggered);
        t.view->activateWindow();
        t.view->list()->setFocus();
        QTest::keyClick(t.view->list(), Qt::Key_F5);
        QTRY_COMPARE(t.f.fake.requestCount(), 3);
        QCOMPARE(windowRefreshed.size(), 0);
    }

    void aRowOpensItsWindowsScreenAndItsUpdatePatchesTheRow()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        RowListView* list = t.view->list();
        // Clicking the first row's centre opens m1's detail screen on top of the stack, and the
        // view keeps it as presentedMaintenance.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(t.index(0)).center());
        QVERIFY(t.top());
        QCOMPARE(t.top()->currentMaintenance().id, QStringLiteral("m1"));
        QCOMPARE(t.top()->pageId(), QStringLiteral("p1"));
        QCOMPARE(t.view->presentedMaintenance(), t.top());

        QTest::mouseClick(t.top()->startButton(), Qt::LeftButton);
        QTRY_VERIFY(!t.top()->isPerformingAction());
        // After Start the row reads In Progress, and its date moves from 3/3/25 to 3/1/25, today
        // under the fixed clock.
        QCOMPARE(rowNames(list).first(), QStringLiteral("Kernel, In Progress, starts 3/1/25"));
        QCOMPARE(t.f.fake.requestCount(), 2); // the list is patched, not reloaded
    }

    // Coming back from a window's screen and F5 both reload the list; neither moves the list to the
    // top or drops the row the user chose, and Return opens that row again.
    // Tab reaches the list once, in the screen's reading order, and Shift+Tab walks the same way
    // back; inside the list the arrows move the current row and Return opens it.
    void theKeysWalkTheTabInVisualOrder()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        t.stack->activateWindow();
        // listKeysFault returns an empty string when the list's key walk holds, and otherwise a
        // description used as the failure message.
        const QString fault = FocusChain::listKeysFault(t.view->list());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The walk ends with Return on a row, so a detail screen is expected on top.
        QTRY_VERIFY(t.top());
    }

    void aReloadKeepsTheScrollPositionAndTheSelection()
    {
        QJsonArray windows;
        // Sixty rows make the list scroll, so a kept scroll value means something.
        for (int i = 0; i < 60; ++i)
            windows.append(maintenanceRecord(QStringLiteral("w%1").arg(i), "p1", {{"start_at", wireDate(now.addDays(2))}}));
        Tab t(windows);
        t.show();
        QTRY_COMPARE(t.count(), 60);
        RowListView* list = t.view->list();
        // Row 30 at the top gives a non-zero scroll value; row 33 is then clicked, which selects
        // it and opens its screen.
        list->scrollTo(t.index(30), QAbstractItemView::PositionAtTop);
        const int scroll = list->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(t.index(33)).center());
        QCOMPARE(t.top()->currentMaintenance().id, QStringLiteral("w33"));

        auto expectPlaceKept = [&] {
            QCOMPARE(list->verticalScrollBar()->value(), scroll);
            QCOMPARE(list->currentKey(), QStringLiteral("w33"));
            QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{t.index(33)});
        };
        // Closing the detail screen pops back to the list and brings the second request, a reload.
        QTest::mouseClick(t.top()->closeButton(), Qt::LeftButton);
        QCOMPARE(t.stack->top(), t.view.data());
        QTRY_COMPARE(t.f.fake.requestCount(), 2);
        QTRY_VERIFY(!t.view->viewModel()->isLoading());
        expectPlaceKept();

        // A window above the selected one changed on the service meanwhile.
        QJsonObject account = t.f.fake.account();
        QJsonArray changed = account["maintenances"].toArray();
        // Index 31 lies above the selected row 33; its new title and a start 5 days out change
        // that row, yet the scroll value and w33 as the current row must stay.
        changed[31] = maintenanceRecord("w31", "p1", {{"title", "Moved"}, {"start_at", wireDate(now.addDays(5))}});
        account["maintenances"] = changed;
        t.f.fake.setAccount(account);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F5);
        QTRY_COMPARE(t.f.fake.requestCount(), 3);
        QTRY_VERIFY(!t.view->viewModel()->isLoading());
        QCOMPARE(rowNames(list).at(31), QStringLiteral("Moved, Scheduled, starts 3/6/25"));
        expectPlaceKept();

        // Return on the kept current row opens w33 again.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(t.top());
        QCOMPARE(t.top()->currentMaintenance().id, QStringLiteral("w33"));
    }

    void aDeletionRemovesTheRowAndPopsItsScreen()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        // Index 1 is Network (m3), the second of the two p1 rows.
        t.view->openMaintenance(1);
        MaintenanceDetailView* screen = t.top();
        screen->confirmDelete();
        // confirmDelete raises a message box, and clicking its Delete button sends the deletion.
        QTest::mouseClick(boxButton(Alerts::current(screen), QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_COMPARE(t.count(), 1);
        QCOMPARE(t.stack->top(), t.view.data());
        QCOMPARE(rowNames(t.view->list()), QStringList{"Kernel, Scheduled, starts 3/3/25"});
    }

    void aLateDeletionPopsOnlyItsOwnScreen()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        // The deletion of m3 is held back 300 ms, long enough to leave its screen and start
        // editing another window before it lands.
        t.f.fake.on("DELETE", "/user/api/v1/maintenances/m3",
                    FakeService::Reply::empty().after(std::chrono::milliseconds(300)));

        // Delete "Network", leave its screen at once, and start editing "Kernel".
        t.view->openMaintenance(1);
        QPointer<MaintenanceDetailView> deleting = t.top();
        deleting->confirmDelete();
        QTest::mouseClick(boxButton(Alerts::current(deleting), QStringLiteral("Delete")), Qt::LeftButton);
        QTest::mouseClick(deleting->closeButton(), Qt::LeftButton);
        QCOMPARE(t.stack->top(), t.view.data());
        t.view->openMaintenance(0);
        QPointer<MaintenanceDetailView> editing = t.top();
        QCOMPARE(editing->currentMaintenance().id, QStringLiteral("m1"));
        editing->startEditing();
        editing->titleField()->setText(QStringLiteral("Half typed"));

        QTRY_COMPARE(t.count(), 1); // the deletion landed: its row is gone
        QCOMPARE(rowNames(t.view->list()), QStringList{"Kernel, Scheduled, starts 3/3/25"});
        // The extra wait lets anything tied to the landed deletion run; the editing screen must
        // stay on top, still editing, with its typed title.
        QTest::qWait(50);
        QVERIFY(editing);
        QCOMPARE(t.stack->top(), editing.data());
        QVERIFY(editing->isEditing());
        QCOMPARE(editing->titleField()->text(), QStringLiteral("Half typed"));
    }

    void theNewMaintenanceSheetIsWindowModalAndItsWindowGoesFirst()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.count(), 2);
        QTest::mouseClick(t.view->newMaintenanceButton(), Qt::LeftButton);
        // The sheet is kept by the view; QPointer lets the test see it destroyed after saving.
        QPointer<CreateMaintenanceView> sheet = t.view->createSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->pageId(), QStringLiteral("p1"));

        sheet->titleField()->setText(QStringLiteral("Fresh"));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // Saving closes and destroys the sheet, and the created window's row goes first in the
        // list.
        QTRY_VERIFY(!sheet);
        QCOMPARE(t.count(), 3);
        QVERIFY(rowNames(t.view->list()).first().startsWith(u"Fresh, In Progress"));
    }
};

int main(int argc, char** argv)
{
    // TZ is set before QApplication is constructed, so the local dates in row names use Kolkata
    // time, which the expected dates assume.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QApplication app(argc, argv);
    StatusPageMaintenancesViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "StatusPageMaintenancesViewTest.moc"
