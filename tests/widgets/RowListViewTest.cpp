/*
 * Tests RowListView through small models: a left click, Return and Enter emit rowOpened; keys and
 * Tab entry skip rows whose text starts with "#" or "~"; reloads and resets keep the current key,
 * selection and scroll position; changed rows are measured again and repainted. Fixture shows a
 * view with a CountingDelegate, which records painted texts and counts sizeHint calls so the tests
 * can check repaints and measuring. ResettingModel drives the reset path instead of per-row change
 * signals. Each test declares its model before its Fixture, so the view is destroyed while its
 * model still exists.
 */
#include "KeyedRecordModel.h"
#include "RowListView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// A model that answers a reload the blunt way, with a reset.
class ResettingModel : public QAbstractListModel
{
public:
    // A valid parent gets zero rows, so the model stays a flat list.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_keys.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The key answers both the key role and the display role, so rows can be found by key. The
        // delegate then sees the key as each row's text.
        if (role == RowKeyRole || role == Qt::DisplayRole)
            return m_keys.at(index.row());
        return {};
    }
    void reload(const QStringList& keys)
    {
        // A reset tells the view nothing about which rows stayed. Keeping the current key and the
        // top row across a reset must come from the view matching keys itself.
        beginResetModel();
        m_keys = keys;
        endResetModel();
    }

private:
    QStringList m_keys;
};

// Counts the rows it paints, by their text.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The text is recorded before painting; the list is mutable because paint is const.
        painted << index.data().toString();
        QStyledItemDelegate::paint(painter, option, index);
    }
    // A changed record ("*") takes a taller row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Each call is counted. The width is left at 0 and only the height matters: "2*" gives 50
        // and "2" gives 30.
        ++measured;
        return {0, index.data().toString().endsWith(u'*') ? 50 : 30};
    }
    mutable QStringList painted;
    mutable int measured = 0;
};

// Keys run "id0" to "id{count-1}" and each text is the row number, with "*" added at changedRow;
// the default -1 marks no row. Example: numbered(3, 1) gives id0/"0", id1/"1*", id2/"2".
QList<Record> numbered(int count, int changedRow = -1)
{
    QList<Record> out;
    for (int i = 0; i < count; ++i)
        out.append({QStringLiteral("id%1").arg(i), QStringLiteral("%1%2").arg(i).arg(i == changedRow ? "*" : "")});
    return out;
}

// Gives the same keys as numbered, with no texts, for ResettingModel.
QStringList keyList(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("id%1").arg(i);
    return out;
}

struct Fixture
{
    explicit Fixture(QAbstractItemModel* m)
    {
        view.setModel(m);
        view.setItemDelegate(delegate);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // indexAt takes viewport coordinates, so (0, 0) is the top row in sight. An invalid index
    // gives an empty key.
    QString topKey() const { return view.indexAt(QPoint(0, 0)).data(RowKeyRole).toString(); }

    RowListView view;
    // view is declared first, so it already exists when the delegate is created as its child; the
    // view then owns and deletes it.
    CountingDelegate* delegate = new CountingDelegate(&view);
};

} // namespace

class RowListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickAndReturnOpenTheRowOnce()
    {
        RecordModel model;
        model.setItems(numbered(5));
        Fixture t(&model);
        QSignalSpy opened(&t.view, &RowListView::rowOpened);

        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, t.view.visualRect(model.index(2)).center());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).value<QModelIndex>().row(), 2);

        // A right click must not open a row; the count stays at 1.
        QTest::mouseClick(t.view.viewport(), Qt::RightButton, {}, t.view.visualRect(model.index(3)).center());
        QCOMPARE(opened.count(), 1);

        t.view.setCurrentIndex(model.index(4));
        // Return and Enter each open the current row, so the count reaches 3, both for row 4.
        QTest::keyClick(&t.view, Qt::Key_Return);
        QTest::keyClick(&t.view, Qt::Key_Enter);
        QCOMPARE(opened.count(), 3);
        QCOMPARE(opened.at(1).at(0).value<QModelIndex>().row(), 4);
        QCOMPARE(opened.at(2).at(0).value<QModelIndex>().row(), 4);
    }

    // The keys move only between rows that open something, whatever lies between them.
    void keysPassOverRowsThatOpenNothing_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // "#" rows are headers and "~" rows are read-only; only "a" and "b" open anything.
        const QStringList list{"#Core", "a", "~note", "#Ungrouped", "b", "~tail"};
        QTest::newRow("down passes over a read-only row and a header") << list << "a" << int(Qt::Key_Down) << "b";
        QTest::newRow("up passes back over them") << list << "b" << int(Qt::Key_Up) << "a";
        QTest::newRow("up from the first openable row stays") << list << "a" << int(Qt::Key_Up) << "a";
        QTest::newRow("down from the last openable row stays") << list << "b" << int(Qt::Key_Down) << "b";
        QTest::newRow("home goes to the first openable row") << list << "b" << int(Qt::Key_Home) << "a";
        QTest::newRow("end goes to the last openable row") << list << "a" << int(Qt::Key_End) << "b";
        // Home from y must land on x: the summary and the header before it are both skipped.
        QTest::newRow("a leading read-only row is never reached")
            << QStringList{"~summary", "#Pages", "x", "y"} << "y" << int(Qt::Key_Home) << "x";
    }

    void keysPassOverRowsThatOpenNothing()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, from);
        QFETCH(int, key);
        MarkedRecordModel model;
        model.setItems(records(rows));
        Fixture t(&model);
        // The window is made active and the view focused, so the key clicks are handled as real
        // navigation. setCurrentKey must succeed, otherwise the key would start from no row.
        t.view.activateWindow();
        t.view.setFocus();
        QVERIFY(t.view.setCurrentKey(from));
        QTest::keyClick(&t.view, Qt::Key(key));
        QTEST(t.view.currentKey(), "to");
    }

    // Entering the list by key makes the first row that opens something current, never a header
    // or a summary, and that row is in sight.
    void enteringTheListMakesTheFirstOpenableRowInSightCurrent_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<bool>("backwards"); // Shift+Tab from the widget after the list
        QTest::addColumn<QString>("current");
        // The header sits at model row 0, so r0 to r99 sit at model rows 1 to 100. Scrolling model
        // row 60 to the top puts r59 first in sight, which is the expected current row.
        QStringList many{"#Core"};
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("r%1").arg(i);
        for (const bool backwards : {false, true}) {
            const char* key = backwards ? "Shift+Tab" : "Tab";
            QTest::addRow("%s: a header and a read-only row lead the list", key)
                << QStringList{"~summary", "#Pages", "a", "b"} << -1 << backwards << "a";
            QTest::addRow("%s: scrolled down, the first openable row in view", key) << many << 60 << backwards << "r59";
        }
    }

    void enteringTheListMakesTheFirstOpenableRowInSightCurrent()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, scrolledTo);
        QFETCH(bool, backwards);
        MarkedRecordModel model;
        model.setItems(records(rows));
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("Before"), &window);
        before->setGeometry(0, 0, 100, 30);
        RowListView view(&window);
        view.setGeometry(0, 40, 300, 300);
        view.setModel(&model);
        auto* after = new QPushButton(QStringLiteral("After"), &window);
        after->setGeometry(0, 350, 100, 30);
        window.resize(300, 380);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // -1 means the list is not scrolled.
        if (scrolledTo >= 0)
            view.scrollTo(model.index(scrolledTo), QAbstractItemView::PositionAtTop);
        QPushButton* from = backwards ? after : before;
        from->setFocus();
        // Shift+Tab comes from the button after the list. Even then the view must pick the first
        // openable row in sight, not the last one.
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(view.hasFocus());
        QTEST(view.currentKey(), "current");
        // visualRect is in viewport coordinates, so it can be compared directly with the
        // viewport's rect.
        QVERIFY(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
    }

    // A row that opens nothing opens nothing, by click or by key.
    void onlyOpenableRowsOpen()
    {
        MarkedRecordModel model;
        model.setItems(records({"#Core", "a", "~note"}));
        Fixture t(&model);
        QSignalSpy opened(&t.view, &RowListView::rowOpened);
        // Row 0 is the header and row 2 is the read-only row; clicking either must not open
        // anything.
        for (int row : {0, 2})
            QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, t.view.visualRect(model.index(row)).center());
        QCOMPARE(opened.count(), 0);
        // NoUpdate makes the read-only row current without selecting it. Return then targets that
        // row directly, since key navigation would never reach it.
        t.view.selectionModel()->setCurrentIndex(model.index(2), QItemSelectionModel::NoUpdate);
        QTest::keyClick(&t.view, Qt::Key_Return);
        QCOMPARE(opened.count(), 0);
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, t.view.visualRect(model.index(1)).center());
        QCOMPARE(opened.count(), 1);
    }

    // A reload that takes the current row away leaves the next row current (the one before it at
    // the end of the list), never a header, and the list keeps the focus.
    void aReloadThatRemovesTheCurrentRowMovesToItsNeighbour_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("reloaded");
        QTest::addColumn<QString>("neighbour");
        QTest::newRow("the next row") << QStringList{"a", "b", "c"} << "b" << QStringList{"a", "c"} << "c";
        QTest::newRow("the row before, at the end") << QStringList{"a", "b", "c"} << "c" << QStringList{"a", "b"}
                                                    << "b";
        QTest::newRow("past a header") << QStringList{"a", "b", "#Other", "c"} << "b"
                                       << QStringList{"a", "#Other", "c"} << "c";
    }

    void aReloadThatRemovesTheCurrentRowMovesToItsNeighbour()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, current);
        QFETCH(QStringList, reloaded);
        MarkedRecordModel model;
        model.setItems(records(rows));
        Fixture t(&model);
        t.view.activateWindow();
        t.view.setFocus();
        QVERIFY(t.view.setCurrentKey(current));
        // The same model is reloaded, so the view has to move off the removed row itself.
        model.setItems(records(reloaded));
        QTEST(t.view.currentKey(), "neighbour");
        QVERIFY(t.view.hasFocus());
    }

    void reloadKeepsScrollPositionAndSelection()
    {
        RecordModel model;
        model.setItems(numbered(200));
        Fixture t(&model);
        t.view.scrollTo(model.index(100), QAbstractItemView::PositionAtTop);
        QVERIFY(t.view.setCurrentKey(QStringLiteral("id105")));
        const int scroll = t.view.verticalScrollBar()->value();
        QCOMPARE(t.topKey(), QStringLiteral("id100"));

        // One record changed, one row gone below the screen, one added at the end.
        QList<Record> reloaded = numbered(201, 103);
        reloaded.removeAt(150);
        model.setItems(reloaded);
        // Any deferred relayout runs here before the scroll value and the top row are checked.
        QCoreApplication::processEvents();

        QCOMPARE(t.view.verticalScrollBar()->value(), scroll);
        QCOMPARE(t.topKey(), QStringLiteral("id100"));
        QCOMPARE(t.view.currentKey(), QStringLiteral("id105"));
        QCOMPARE(t.view.selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(t.view.selectionModel()->selectedIndexes().at(0).data(RowKeyRole).toString(), QStringLiteral("id105"));
    }

    void aChangedRowIsRepainted()
    {
        RecordModel model;
        model.setItems(numbered(5));
        Fixture t(&model);
        // Waiting for the first paint and then clearing means only repaints caused by the reload
        // are counted.
        QTRY_VERIFY(!t.delegate->painted.isEmpty());
        t.delegate->painted.clear();

        model.setItems(numbered(5, 2));
        QTRY_VERIFY(t.delegate->painted.contains(QStringLiteral("2*")));
        // It changed height too: the rows are laid out again.
        QTRY_COMPARE(t.view.visualRect(model.index(2)).height(), 50);
        // A QRect's bottom is top + height - 1, so a row that directly follows starts at bottom +
        // 1.
        QCOMPARE(t.view.visualRect(model.index(3)).top(), t.view.visualRect(model.index(2)).bottom() + 1);
    }

    // A reload that changes rows here and there is many runs of rows: the list is measured once
    // for all of them, not once per run, and every changed row gets its new height.
    void aReloadOfManyRunsMeasuresTheRowsOnce_data()
    {
        QTest::addColumn<bool>("withNewRows");
        QTest::newRow("every other row taller") << false;
        QTest::newRow("new rows between rows grown taller") << true;
    }

    void aReloadOfManyRunsMeasuresTheRowsOnce()
    {
        QFETCH(bool, withNewRows);
        constexpr int rows = 400;
        RecordModel model;
        model.setItems(numbered(rows));
        Fixture t(&model);
        QList<Record> reloaded;
        for (int i = 0; i < rows; ++i) {
            // With new rows, every fourth position gets a new key; of the kept rows, the odd ones
            // end with "*" and grow to 50 px. The changed rows are scattered, so the reload has
            // many separate runs.
            if (withNewRows && i % 4 == 0)
                reloaded.append({QStringLiteral("new%1").arg(i), QStringLiteral("new")});
            else
                reloaded.append({QStringLiteral("id%1").arg(i), QStringLiteral("%1%2").arg(i).arg(i % 2 ? "*" : "")});
        }
        // Any pending layout from showing the view is flushed first, so zeroing the counter leaves
        // only the reload's measuring.
        QCoreApplication::processEvents();
        t.delegate->measured = 0;

        model.setItems(reloaded);
        QCoreApplication::processEvents();

        // 4 × 400 = 1600 calls allows a few passes over the list. Measuring all 400 rows once for
        // each of about 200 runs would take around 80,000 calls.
        QVERIFY2(t.delegate->measured <= 4 * rows, qPrintable(QString::number(t.delegate->measured)));
        for (int row = 0; row < rows; ++row) {
            const QRect rect = t.view.visualRect(model.index(row));
            // Every row must have its new height and start right under the row before it, with no
            // gap or overlap.
            QCOMPARE(rect.height(), reloaded.at(row).text.endsWith(u'*') ? 50 : 30);
            if (row > 0)
                QCOMPARE(rect.top(), t.view.visualRect(model.index(row - 1)).bottom() + 1);
        }
    }

    // A widget shown over a row takes the row's place at once, even while the rows wait for a
    // layout, so it is never drawn where it does not belong.
    void aRowsWidgetTakesItsPlaceAtOnce()
    {
        RecordModel model;
        model.setItems(numbered(5));
        Fixture t(&model);
        model.setItems(numbered(8)); // rows came: the list is laid out again on the next turn
        auto* widget = new QLabel(QStringLiteral("summary"));
        // The widget's geometry is read right away, with no events processed, while the new rows
        // still await layout.
        t.view.setIndexWidget(model.index(6), widget);
        const QRect placed = widget->geometry();
        QCOMPARE(placed, t.view.visualRect(model.index(6)));
    }

    void aResetKeepsTheCurrentKeyAndTheTopRow()
    {
        ResettingModel model;
        model.reload(keyList(100));
        Fixture t(&model);
        t.view.scrollTo(model.index(40, 0), QAbstractItemView::PositionAtTop);
        QVERIFY(t.view.setCurrentKey(QStringLiteral("id42")));

        QStringList reloaded = keyList(100);
        reloaded.prepend(QStringLiteral("new"));
        // Prepending "new" moves id42 from row 42 to row 43. After the reset the current key must
        // still be id42, now at row 43, and the top row must still be id40.
        model.reload(reloaded);

        QCOMPARE(t.view.currentKey(), QStringLiteral("id42"));
        QCOMPARE(t.view.currentIndex().row(), 43);
        QCOMPARE(t.topKey(), QStringLiteral("id40"));
    }

    void rowsAreNamedByTheirAccessibleText()
    {
        RecordModel model;
        model.setItems(numbered(100));
        Fixture t(&model);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&t.view);
        // All 100 rows are accessible children, not only those on screen. Here each name is the
        // key, a colon and the text.
        QCOMPARE(list->childCount(), 100);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("id0: 0"));

        // A row far below the screen, scrolled into view, and after a reload that changed it.
        t.view.scrollTo(model.index(90), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->child(90)->text(QAccessible::Name), QStringLiteral("id90: 90"));
        // The reload marks row 90 as changed. The same child's name must then read the new text,
        // "90*".
        model.setItems(numbered(100, 90));
        QCOMPARE(list->child(90)->text(QAccessible::Name), QStringLiteral("id90: 90*"));
    }
};

QTEST_MAIN(RowListViewTest)
#include "RowListViewTest.moc"
