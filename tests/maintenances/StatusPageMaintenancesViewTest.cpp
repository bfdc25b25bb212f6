#include "MaintenanceTestSupport.h"


#include "Alerts.h"
#include "Badge.h"
#include "MarqueeText.h"
#include "Clock.h"
#include "CreateMaintenanceView.h"
#include "ListStatePanel.h"
#include "MaintenanceDetailView.h"
#include "NavigationStack.h"
#include "StatusPageMaintenancesView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
const QByteArray listPath = "/user/api/v1/maintenances";

StatusPage pageOne()
{
    StatusPage page;
    page.id = QStringLiteral("p1");
    page.name = QStringLiteral("Web");
    return page;
}

QStringList rowNames(QListWidget* list)
{
    QStringList names;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names;
}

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
};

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
        QCOMPARE(t.view->panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::content);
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
        t.stack->resize(420, 300);
        QTRY_COMPARE(t.view->list()->count(), 1);
        QListWidget* list = t.view->list();
        QWidget* row = list->itemWidget(list->item(0));
        QTRY_VERIFY(row->width() > 0);
        QVERIFY(row->width() <= list->viewport()->width());
        auto* badge = row->findChild<Badge*>();
        QCOMPARE(badge->text(), QStringLiteral("Scheduled"));
        QVERIFY(badge->width() >= badge->sizeHint().width());
        QVERIFY(row->findChild<QWidget*>(QStringLiteral("chevron"))->geometry().right() <= row->width());
        QVERIFY(row->findChild<MarqueeText*>(QStringLiteral("title"))->shownText().endsWith(QChar(0x2026)));
    }

    void aFailedFirstLoadShowsTheErrorAndRetryLoadsAgain()
    {
        Tab t(threeWindows());
        t.f.fake.on("GET", listPath, FakeService::Reply::json(R"({})", 500));
        t.show();
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::error);
        QCOMPARE(t.view->panel()->errorText(), QStringLiteral("Server returned HTTP status code 500."));

        t.f.fake.clearRoutes();
        QTest::mouseClick(t.view->panel()->retryButton(), Qt::LeftButton);
        QCOMPARE(t.view->panel()->state(), ListStatePanel::State::loading);
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::content);
        QCOMPARE(t.view->list()->count(), 2);
    }

    void noWindowsShowsTheEmptyPanel()
    {
        Tab t(QJsonArray{maintenanceRecord("m2", "p2")});
        t.show();
        QTRY_COMPARE(t.view->panel()->state(), ListStatePanel::State::empty);
    }

    void showingTheTabAgainLoadsAgain()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.f.fake.requestCount(), 1);
        t.stack->hide();
        t.stack->show();
        QTRY_COMPARE(t.f.fake.requestCount(), 2);
    }

    void refreshLoadsAgain()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        t.f.fake.addRecord(QStringLiteral("maintenances"), maintenanceRecord("m4", "p1", {{"title", "Late"}}));
        auto* refresh = t.view->findChild<QAction*>(QStringLiteral("refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh (F5)"));
        refresh->trigger();
        QTRY_COMPARE(t.view->list()->count(), 3);
        QCOMPARE(t.f.fake.requestCount(), 2);

        // F5 inside the tab reloads it, ahead of a window-wide F5 of the app's own.
        QAction windowRefresh;
        windowRefresh.setShortcut(QKeySequence::Refresh);
        t.view->window()->addAction(&windowRefresh);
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
        QTRY_COMPARE(t.view->list()->count(), 2);
        QListWidget* list = t.view->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(t.top());
        QCOMPARE(t.top()->currentMaintenance().id, QStringLiteral("m1"));
        QCOMPARE(t.top()->pageId(), QStringLiteral("p1"));
        QCOMPARE(t.view->presentedMaintenance(), t.top());

        QTest::mouseClick(t.top()->startButton(), Qt::LeftButton);
        QTRY_VERIFY(!t.top()->isPerformingAction());
        QCOMPARE(rowNames(list).first(), QStringLiteral("Kernel, In Progress, starts 3/1/25"));
        QCOMPARE(t.f.fake.requestCount(), 2); // the list is patched, not reloaded
    }

    void aDeletionRemovesTheRowAndPopsItsScreen()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
        t.view->openMaintenance(1);
        MaintenanceDetailView* screen = t.top();
        screen->confirmDelete();
        QTest::mouseClick(boxButton(Alerts::current(screen), QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_COMPARE(t.view->list()->count(), 1);
        QCOMPARE(t.stack->top(), t.view.data());
        QCOMPARE(rowNames(t.view->list()), QStringList{"Kernel, Scheduled, starts 3/3/25"});
    }

    void aLateDeletionPopsOnlyItsOwnScreen()
    {
        Tab t(threeWindows());
        t.show();
        QTRY_COMPARE(t.view->list()->count(), 2);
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

        QTRY_COMPARE(t.view->list()->count(), 1); // the deletion landed: its row is gone
        QCOMPARE(rowNames(t.view->list()), QStringList{"Kernel, Scheduled, starts 3/3/25"});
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
        QTRY_COMPARE(t.view->list()->count(), 2);
        QTest::mouseClick(t.view->newMaintenanceButton(), Qt::LeftButton);
        QPointer<CreateMaintenanceView> sheet = t.view->createSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->pageId(), QStringLiteral("p1"));

        sheet->titleField()->setText(QStringLiteral("Fresh"));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet);
        QCOMPARE(t.view->list()->count(), 3);
        QVERIFY(rowNames(t.view->list()).first().startsWith(u"Fresh, In Progress"));
    }
};

int main(int argc, char** argv)
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QApplication app(argc, argv);
    StatusPageMaintenancesViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "StatusPageMaintenancesViewTest.moc"
