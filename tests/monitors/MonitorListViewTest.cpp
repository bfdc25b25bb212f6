// The Monitors list as a keyboard and a screen reader work it, under the offscreen platform
// against the fake service: the accessibility tree down from the window (every row, built or
// not, and the built rows' controls, pressed through their actions), the Tab order over rows
// built out of order, the focus when a reload removes its row, a row's height in the turn its
// panel opens, and an open panel scrolled far away and back.
#include "LatencyChartView.h"
#include "MarqueeText.h"
#include "MonitorListModel.h"
#include "MonitorListView.h"
#include "MonitorMetricsPanel.h"
#include "MonitorRowController.h"
#include "MonitorRowView.h"
#include "MonitorsFixture.h"
#include "MonitorsTabWindow.h"
#include "StatusPageMonitorsView.h"
#include "ThemeReadability.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

const QJsonObject metricsWindow{{"avg_ms", 245},
                                {"uptime_percentage", 99.9},
                                {"response_time_trend", "up"},
                                {"latency", QJsonArray{100, 200, 150, 120, 90}}};

// A page p1 with `count` monitors L0 to L<count-1>, all up; L3 and L12 have metrics.
void setLongAccount(MonitorsFixture& f, int count)
{
    QJsonArray monitors;
    for (int i = 0; i < count; ++i)
        monitors.append(MonitorsFixture::monitorRecord(QStringLiteral("L%1").arg(i), "p1"));
    f.fake.setAccount(QJsonObject{{"monitors", monitors},
                                  {"metrics", QJsonObject{{"L3", metricsWindow}, {"L12", metricsWindow}}}});
}

// The tab in its window, shown and active.
struct Window : MonitorsTabWindow
{
    explicit Window(MonitorsFixture& f)
        : MonitorsTabWindow(f)
    {
        window.show();
        window.activateWindow();
    }

    void waitLoaded() const { QTRY_VERIFY(!view->viewModel()->isLoading()); }
    // Loaded, and the active window: the keyboard's focus tests need both.
    [[nodiscard]] bool loadedAndActive()
    {
        return QTest::qWaitFor([this] { return !view->viewModel()->isLoading(); })
            && QTest::qWaitForWindowActive(&window);
    }
};

// The row widget that holds `widget`, or null.
MonitorRowView* rowOf(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* row = qobject_cast<MonitorRowView*>(widget))
            return row;
    }
    return nullptr;
}

// Where the focus is, as "L7: Pause", or the text of a button outside the list.
QString focusPlace()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("<nowhere>");
    const QString name = QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
    MonitorRowView* row = rowOf(focus);
    return row ? QStringLiteral("%1: %2").arg(row->monitor().id, name) : name;
}

// Each interface under `root`, depth first, until `found` says stop; returns the one it stopped at.
QAccessibleInterface* findAccessible(QAccessibleInterface* root,
                                     const std::function<bool(QAccessibleInterface*)>& found)
{
    if (found(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* hit = findAccessible(root->child(i), found))
            return hit;
    }
    return nullptr;
}

// Where a row's name and status word overlap, or an empty text.
QString nameOverStatusWord(MonitorRowView* row)
{
    const QRect name = row->title()->geometry();
    const QRect word = row->statusWord()->geometry();
    if (name.bottom() < word.top())
        return {};
    return QStringLiteral("name %1..%2 over status word %3..%4 in a row of %5")
        .arg(name.top())
        .arg(name.bottom())
        .arg(word.top())
        .arg(word.bottom())
        .arg(row->height());
}

} // namespace

class MonitorListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Down from the window as a screen reader browses it: every monitor is a child of the list,
    // named after it; a built row holds its buttons, and pressing "Pause" through its action
    // interface pauses that monitor. Nothing claims a selection or focus the list does not have.
    void aScreenReaderFindsEveryRowAndPressesItsButtons()
    {
        MonitorsFixture f;
        setLongAccount(f, 200);
        Window w(f);
        w.waitLoaded();
        QApplication::processEvents();

        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&w.window);
        QAccessibleInterface* list = findAccessible(root, [](QAccessibleInterface* iface) {
            return iface->role() == QAccessible::List && iface->text(QAccessible::Name) == QStringLiteral("Monitors");
        });
        QVERIFY(list);
        QCOMPARE(list->childCount(), 200);
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* row = list->child(i);
            QVERIFY(row);
            QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Monitor L%1, Operational, HTTP").arg(i));
            QCOMPARE(row->role(), QAccessible::ListItem);
            QVERIFY2(!row->state().selectable && !row->state().focusable, qPrintable(QString::number(i)));
            QCOMPARE(row->parent(), list);
            QCOMPARE(list->indexOfChild(row), i);
        }
        QVERIFY(!w.list()->rowWidget(150)); // the far rows are read without being built

        // A built row holds its controls under their names.
        QAccessibleInterface* row3 = list->child(3);
        QStringList controls;
        for (int i = 0; i < row3->childCount(); ++i) {
            QAccessibleInterface* child = row3->child(i);
            if (child->role() == QAccessible::Button && child->state().focusable)
                controls << child->text(QAccessible::Name);
        }
        QCOMPARE(controls, (QStringList{"Show latency graph", "Monitor Details", "Pause", "Check Now"}));

        QAccessibleInterface* pause = findAccessible(row3, [](QAccessibleInterface* iface) {
            return iface->role() == QAccessible::Button && iface->text(QAccessible::Name) == QStringLiteral("Pause");
        });
        QVERIFY(pause && pause->actionInterface());
        QCOMPARE(pause->parent(), row3);
        QVERIFY(pause->state().focusable);
        QVERIFY(pause->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        f.fake.clearRequests();
        pause->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(f.requestLines().contains(QStringLiteral("POST /user/api/monitors/L3/pause")));
        QTRY_COMPARE(list->child(3)->text(QAccessible::Name), QStringLiteral("Monitor L3, Paused, HTTP"));
    }

    // A row not built is reached through its focus action: the row is built, scrolled in, and its
    // first control takes the focus, which a screen reader finds from the window down and follows
    // up through the row to the list.
    void anUnbuiltRowBuildsOnItsFocusActionAndTheFocusIsFound()
    {
        MonitorsFixture f;
        setLongAccount(f, 200);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        QVERIFY(!view->rowWidget(150));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        QAccessibleInterface* item = list->child(150);
        QVERIFY(item->state().offscreen);
        QVERIFY(item->actionInterface());
        QCOMPARE(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});

        item->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        MonitorRowView* row = view->rowWidget(150);
        QVERIFY(row);
        QCOMPARE(QApplication::focusWidget(), row->latencyButton());
        QVERIFY(view->viewport()->rect().contains(row->geometry()));
        QCOMPARE(list->child(150)->object(), row);

        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&w.window)->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->object(), row->latencyButton());
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Show latency graph"));
        QVERIFY(focused->state().focused);
        QCOMPARE(focused->parent()->parent(), list);
        QCOMPARE(list->indexOfChild(focused->parent()), 150);
        QCOMPARE(list->focusChild(), focused);
        QCOMPARE(list->child(150)->focusChild(), focused);
    }

    // Rows are built out of order as the list scrolls (the far end first, the near end again
    // later); Tab and Shift+Tab walk every row's controls in list order all the same, each focused
    // control within the viewport, and leave the list past its ends. Coming back goes to the end
    // it left by.
    void tabAndShiftTabWalkTheRowsInListOrder_data()
    {
        QTest::addColumn<bool>("forwards");
        QTest::newRow("Tab from the widget above to the one below") << true;
        QTest::newRow("Shift+Tab from the widget below to the one above") << false;
    }

    void tabAndShiftTabWalkTheRowsInListOrder()
    {
        QFETCH(bool, forwards);
        constexpr int count = 90;
        MonitorsFixture f;
        setLongAccount(f, count);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        bar->setValue(forwards ? bar->maximum() : 0);
        QApplication::processEvents();

        const QStringList controls{"Show latency graph", "Monitor Details", "Pause", "Check Now"};
        QStringList expected;
        for (int row = 0; row < count; ++row) {
            for (const QString& control : controls)
                expected << QStringLiteral("L%1: %2").arg(row).arg(control);
        }
        if (!forwards)
            std::reverse(expected.begin(), expected.end());

        const Qt::KeyboardModifiers shift = forwards ? Qt::NoModifier : Qt::ShiftModifier;
        (forwards ? w.above : w.below)->setFocus(Qt::OtherFocusReason);
        // On to the list, past what lies between (the tab's refresh button above the list).
        for (int step = 0; step < 4 && !rowOf(QApplication::focusWidget()); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, shift);
        QStringList walked;
        QStringList hidden;
        for (qsizetype step = 0; step <= expected.size(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            if (!rowOf(focus))
                break;
            walked << focusPlace();
            const QRect shown(focus->mapTo(view->viewport(), QPoint(0, 0)), focus->size());
            if (!view->viewport()->rect().contains(shown))
                hidden << walked.last();
            QTest::keyClick(focus, Qt::Key_Tab, shift);
        }
        QCOMPARE(walked, expected);
        QCOMPARE(hidden, QStringList());

        // Past the end the focus leaves the list for a widget beyond it on screen.
        QWidget* left = QApplication::focusWidget();
        QVERIFY(left && !view->isAncestorOf(left) && left != view);
        const int leftTop = left->mapTo(&w.window, QPoint(0, 0)).y();
        const int listTop = view->mapTo(&w.window, QPoint(0, 0)).y();
        if (forwards)
            QVERIFY(leftTop >= listTop + view->height());
        else
            QVERIFY(leftTop + left->height() <= listTop);

        // Back into the list from where the walk left it: the control it left last.
        QTest::keyClick(left, Qt::Key_Tab, forwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(focusPlace(), expected.last());
        QVERIFY(!view->hasFocus());
    }

    // The row whose control the keyboard reached is ringed: its edge, outside every control,
    // changes when the focus comes and goes, to a colour that stands out 3:1 from what was there,
    // in a light and a dark theme; no other row's edge changes.
    void theRowHoldingTheKeyboardFocusIsRinged_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << ThemeReadability::light();
        QTest::newRow("dark") << ThemeReadability::dark();
    }

    void theRowHoldingTheKeyboardFocusIsRinged()
    {
        QFETCH(QPalette, palette);
        const ThemeReadability::AppPalette theme(palette);
        MonitorsFixture f;
        setLongAccount(f, 10);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        MonitorRowView* first = view->rowWidget(0);
        MonitorRowView* second = view->rowWidget(1);
        QVERIFY(first && second);
        auto edge = [](MonitorRowView* row) {
            const QImage image = row->grab().toImage();
            QList<QColor> pixels;
            for (int y = 4; y < image.height() - 4; ++y)
                pixels << image.pixelColor(2 * image.devicePixelRatio(), y);
            return pixels;
        };
        const QList<QColor> firstPlain = edge(first);
        const QList<QColor> secondPlain = edge(second);

        w.above->setFocus(Qt::OtherFocusReason);
        for (int step = 0; step < 4 && !rowOf(QApplication::focusWidget()); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(rowOf(QApplication::focusWidget()), first);
        const QList<QColor> ringed = edge(first);
        QCOMPARE(ringed.size(), firstPlain.size());
        for (qsizetype i = 0; i < ringed.size(); ++i)
            QVERIFY2(Contrast::ratio(ringed.at(i), firstPlain.at(i)) >= 3.0,
                     qPrintable(ringed.at(i).name() + QStringLiteral(" over ") + firstPlain.at(i).name()));
        QCOMPARE(edge(second), secondPlain);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(!rowOf(QApplication::focusWidget()));
        QCOMPARE(edge(first), firstPlain);
    }

    // Page keys and Home and End move the focus by rows; the list itself never takes it.
    void pageKeysHomeAndEndMoveTheFocusByRows()
    {
        MonitorsFixture f;
        setLongAccount(f, 120);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        w.above->setFocus(Qt::OtherFocusReason);
        for (int step = 0; step < 4 && !rowOf(QApplication::focusWidget()); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusPlace(), QStringLiteral("L0: Show latency graph"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(focusPlace(), QStringLiteral("L119: Show latency graph"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        MonitorRowView* paged = rowOf(QApplication::focusWidget());
        QVERIFY(paged);
        const int pagedRow = view->rowOf(paged);
        QVERIFY2(pagedRow > 100 && pagedRow < 119, qPrintable(QString::number(pagedRow)));
        QVERIFY(view->viewport()->rect().intersects(paged->geometry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(focusPlace(), QStringLiteral("L0: Show latency graph"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QVERIFY(view->rowOf(rowOf(QApplication::focusWidget())) > 0);
        QVERIFY(!view->hasFocus());
        QVERIFY(!view->currentIndex().isValid());
    }

    // A reload that drops the monitor whose control holds the focus hands it to the same control
    // of the row that takes its place, else of the row above.
    void theFocusMovesToTheNeighbourWhenAReloadRemovesItsRow_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a row in the middle") << QStringList{"L5"} << QStringLiteral("L5") << QStringLiteral("L6");
        QTest::newRow("a row and the one after it")
            << QStringList{"L5", "L6"} << QStringLiteral("L5") << QStringLiteral("L7");
        QTest::newRow("the last row") << QStringList{"L29"} << QStringLiteral("L29") << QStringLiteral("L28");
        QTest::newRow("the first row") << QStringList{"L0"} << QStringLiteral("L0") << QStringLiteral("L1");
    }

    void theFocusMovesToTheNeighbourWhenAReloadRemovesItsRow()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, focused);
        QFETCH(QString, expected);
        MonitorsFixture f;
        setLongAccount(f, 30);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        const int row = focused.mid(1).toInt();
        QVERIFY(view->focusRow(row, 2, Qt::TabFocusReason));
        QCOMPARE(focusPlace(), focused + QStringLiteral(": Pause"));

        QJsonObject account = f.fake.account();
        QJsonArray monitors;
        for (const QJsonValue& value : account.value("monitors").toArray()) {
            if (!removed.contains(value.toObject().value("id").toString()))
                monitors.append(value);
        }
        account.insert("monitors", monitors);
        f.fake.setAccount(account);
        w.view->viewModel()->loadMonitors();
        w.waitLoaded();
        QApplication::processEvents();

        QCOMPARE(focusPlace(), expected + QStringLiteral(": Pause"));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus->isVisible());
        QVERIFY(view->viewport()->rect().contains(QRect(focus->mapTo(view->viewport(), QPoint(0, 0)), focus->size())));
    }

    // The row's new height applies as its own layout places the opened panel: at no moment are
    // the name and the status word squeezed over each other into the old height.
    void aRowTakesItsNewHeightInTheTurnItsPanelOpens()
    {
        MonitorsFixture f;
        setLongAccount(f, 20);
        f.fake.setDefaultDelay(std::chrono::milliseconds(200));
        Window w(f);
        w.waitLoaded();
        QApplication::processEvents();
        MonitorRowView* row = w.list()->rowWidget(3);
        QVERIFY(row);
        const int closedHeight = row->height();
        row->latencyButton()->click();
        QVERIFY(row->controller()->isLoadingMetrics());
        QCOMPARE(nameOverStatusWord(row), QString()); // as the click left it
        // Exactly the layout requests the click posted, nothing of the list's own later work.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(row->metricsPanel()->isVisible());
        QVERIFY(row->height() > closedHeight);
        QCOMPARE(row->height(), row->sizeHint().height());
        QCOMPARE(row->height(), w.list()->visualRect(w.list()->listModel()->index(3)).height());
        QCOMPARE(nameOverStatusWord(row), QString());
        QVERIFY(row->metricsPanel()->geometry().bottom() < row->pauseResumeButton()->geometry().top());
        QTRY_VERIFY(row->controller()->metrics());
    }

    // A row that holds a loaded window keeps its widget, panel, window and chosen point while
    // the list scrolls more than two screens away and back; nothing is loaded again.
    void aRowWithALoadedWindowSurvivesScrollingFarAwayAndBack_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("panel open with a chosen point") << true;
        QTest::newRow("panel closed again, badges shown") << false;
    }

    void aRowWithALoadedWindowSurvivesScrollingFarAwayAndBack()
    {
        QFETCH(bool, panelOpen);
        MonitorsFixture f;
        setLongAccount(f, 200);
        Window w(f);
        w.waitLoaded();
        QApplication::processEvents();
        MonitorListView* view = w.list();
        QPointer<MonitorRowView> row = view->rowWidget(12);
        QVERIFY(row);
        row->latencyButton()->click();
        QTRY_VERIFY(row->controller()->metrics());
        QTRY_VERIFY(row->metricsPanel()->chartView());
        row->controller()->selectNearestLatencyPoint(2.2);
        QCOMPARE(row->controller()->selectedLatencyIndex(), std::optional<int>(2));
        if (!panelOpen)
            row->latencyButton()->click();
        QApplication::processEvents();

        f.fake.clearRequests();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QVERIFY(!view->rowWidget(0)); // plain rows that far away are dropped
        bar->setValue(0);
        QApplication::processEvents();

        QVERIFY(row);
        QCOMPARE(view->rowWidget(12), row.data());
        QCOMPARE(row->controller()->showingMetrics(), panelOpen);
        QVERIFY(row->controller()->metrics());
        QCOMPARE(row->controller()->metrics()->avgMs, std::optional<double>(245));
        QCOMPARE(row->controller()->selectedLatencyIndex(), std::optional<int>(2));
        if (panelOpen) {
            QVERIFY(row->metricsPanel()->isVisible());
            QCOMPARE(row->metricsPanel()->chartView()->selectedIndex(), std::optional<int>(2));
        } else {
            QVERIFY(row->badgeLine() && row->badgeLine()->isVisible());
        }
        QCOMPARE(row->geometry().top(), view->visualRect(view->listModel()->index(12)).top());
        QCOMPARE(row->height(), view->visualRect(view->listModel()->index(12)).height());
        QCOMPARE(f.requestLines(), QStringList());
    }

    // A row whose control holds the keyboard focus stays built, however far the list scrolls
    // away from it: dropping it would throw the focus out of the list, and the row would come
    // back as a new widget that no longer holds it.
    void aFarRowHoldingTheFocusIsKept()
    {
        MonitorsFixture f;
        setLongAccount(f, 200);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        QVERIFY(view->focusRow(12, 2, Qt::TabFocusReason));
        QPointer<MonitorRowView> row = view->rowWidget(12);
        QVERIFY(row);
        QPointer<QWidget> control = QApplication::focusWidget();
        QCOMPARE(focusPlace(), QStringLiteral("L12: Pause"));

        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QVERIFY(!view->rowWidget(0)); // plain rows that far away are dropped
        QVERIFY(row);
        QCOMPARE(view->rowWidget(12), row.data());
        QCOMPARE(QApplication::focusWidget(), control.data());

        bar->setValue(0);
        QApplication::processEvents();
        QCOMPARE(view->rowWidget(12), row.data());
        QCOMPARE(focusPlace(), QStringLiteral("L12: Pause"));
        QCOMPARE(row->geometry(), view->visualRect(view->listModel()->index(12)));
    }

    // A list with no room to show rows (squeezed to no height, or not laid out yet) still hands
    // the focus to the row asked for: the row is built for it, kept, and placed where the list
    // lays it out, not left at its own size in the corner.
    void aRowBuiltForTheFocusInAListWithNoRoomIsPlaced()
    {
        MonitorsFixture f;
        setLongAccount(f, 200);
        Window w(f);
        QVERIFY(w.loadedAndActive());
        MonitorListView* view = w.list();
        view->setFixedHeight(0);
        QTRY_COMPARE(view->viewport()->height(), 0);
        QVERIFY(!view->rowWidget(30));

        QVERIFY(view->focusRow(30, 0, Qt::OtherFocusReason));
        QPointer<MonitorRowView> row = view->rowWidget(30);
        QVERIFY(row);
        QVERIFY(row->isAncestorOf(w.window.focusWidget()));
        const QRect item = view->visualRect(view->listModel()->index(30));
        QCOMPARE(row->geometry(), QRect(0, item.top(), view->viewport()->width(), item.height()));
        QApplication::processEvents();
        QCOMPARE(view->rowWidget(30), row.data());
    }

    // The tab goes while a row's control holds the focus (another tab chosen by a click, the window
    // closed): the rows hand the focus on as they go, after the list's own parts are gone, and the
    // list must not hear of it.
    void theListGoesWhileARowHoldsTheFocus()
    {
        MonitorsFixture f;
        setLongAccount(f, 40);
        for (int round = 0; round < 5; ++round) {
            Window w(f);
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
            w.waitLoaded();
            QTRY_VERIFY(!w.list()->builtRows().isEmpty());
            QPointer<QWidget> control = w.list()->builtRows().last()->latencyButton();
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), control.data());
            delete w.view;
            QVERIFY(!control);
        }
    }
};

QTEST_MAIN(MonitorListViewTest)
#include "MonitorListViewTest.moc"
