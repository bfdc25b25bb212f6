#include "KeyedRecordModel.h"
#include "RowListView.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// A model that answers a reload the blunt way, with a reset.
class ResettingModel : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_keys.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == RowKeyRole || role == Qt::DisplayRole)
            return m_keys.at(index.row());
        return {};
    }
    void reload(const QStringList& keys)
    {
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
        painted << index.data().toString();
        QStyledItemDelegate::paint(painter, option, index);
    }
    // A changed record ("*") takes a taller row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return {0, index.data().toString().endsWith(u'*') ? 50 : 30};
    }
    mutable QStringList painted;
};

QList<Record> numbered(int count, int changedRow = -1)
{
    QList<Record> out;
    for (int i = 0; i < count; ++i)
        out.append({QStringLiteral("id%1").arg(i), QStringLiteral("%1%2").arg(i).arg(i == changedRow ? "*" : "")});
    return out;
}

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
    QString topKey() const { return view.indexAt(QPoint(0, 0)).data(RowKeyRole).toString(); }

    RowListView view;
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

        QTest::mouseClick(t.view.viewport(), Qt::RightButton, {}, t.view.visualRect(model.index(3)).center());
        QCOMPARE(opened.count(), 1);

        t.view.setCurrentIndex(model.index(4));
        QTest::keyClick(&t.view, Qt::Key_Return);
        QTest::keyClick(&t.view, Qt::Key_Enter);
        QCOMPARE(opened.count(), 3);
        QCOMPARE(opened.at(1).at(0).value<QModelIndex>().row(), 4);
        QCOMPARE(opened.at(2).at(0).value<QModelIndex>().row(), 4);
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
        QTRY_VERIFY(!t.delegate->painted.isEmpty());
        t.delegate->painted.clear();

        model.setItems(numbered(5, 2));
        QTRY_VERIFY(t.delegate->painted.contains(QStringLiteral("2*")));
        // It changed height too: the rows are laid out again.
        QTRY_COMPARE(t.view.visualRect(model.index(2)).height(), 50);
        QCOMPARE(t.view.visualRect(model.index(3)).top(), t.view.visualRect(model.index(2)).bottom() + 1);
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
        QCOMPARE(list->childCount(), 100);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("id0: 0"));

        // A row far below the screen, scrolled into view, and after a reload that changed it.
        t.view.scrollTo(model.index(90), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->child(90)->text(QAccessible::Name), QStringLiteral("id90: 90"));
        model.setItems(numbered(100, 90));
        QCOMPARE(list->child(90)->text(QAccessible::Name), QStringLiteral("id90: 90*"));
    }
};

QTEST_MAIN(RowListViewTest)
#include "RowListViewTest.moc"
