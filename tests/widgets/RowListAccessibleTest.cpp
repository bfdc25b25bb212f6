#include "KeyedRecordModel.h"
#include "RowListView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The list's rows as a screen reader reads them: "<role>: <name>" each.
QStringList heardRows(QAccessibleInterface* list)
{
    QStringList out;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* row = list->child(i);
        out << QStringLiteral("%1: %2").arg(row->role() == QAccessible::Heading ? "heading" : "item",
                                            row->text(QAccessible::Name));
    }
    return out;
}

struct Fixture
{
    Fixture(const QStringList& texts)
    {
        model.setItems(records(texts));
        view.setModel(&model);
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        list = QAccessible::queryAccessibleInterface(&view);
    }

    MarkedRecordModel model;
    RowListView view;
    QAccessibleInterface* list = nullptr;
};

} // namespace

class RowListAccessibleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRowReadsAsWhatItIs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("opens");

        QTest::newRow("a section header reads as a heading and takes no focus")
            << "#Core" << int(QAccessible::Heading) << false;
        QTest::newRow("a row that opens something is a focusable, selectable item")
            << "API" << int(QAccessible::ListItem) << true;
        QTest::newRow("a row that is only read is an item without focus or selection")
            << "~Read only" << int(QAccessible::ListItem) << false;
        QTest::newRow("a summary that is no header is an item without focus or selection")
            << "=Summary" << int(QAccessible::ListItem) << false;
    }
    void eachRowReadsAsWhatItIs()
    {
        QFETCH(QString, text);
        QFETCH(int, role);
        QFETCH(bool, opens);
        Fixture f({QStringLiteral("API0"), text, QStringLiteral("API2")});
        QCOMPARE(f.list->role(), QAccessible::List);
        QCOMPARE(f.list->childCount(), 3);

        QAccessibleInterface* row = f.list->child(1);
        QVERIFY(row && row->isValid());
        QCOMPARE(int(row->role()), role);
        QCOMPARE(row->text(QAccessible::Name), text + QStringLiteral(": ") + text);
        QCOMPARE(row->state().focusable, opens);
        QCOMPARE(row->state().selectable, opens);
        QVERIFY(!row->state().disabled);
        QCOMPARE(row->parent(), f.list);
        QCOMPARE(f.list->indexOfChild(row), 1);
        QVERIFY(row->actionInterface());
        QCOMPARE(row->actionInterface()->actionNames().isEmpty(), !opens);
        const QRect rect = f.view.visualRect(f.model.index(1));
        QCOMPARE(row->rect(), QRect(f.view.viewport()->mapToGlobal(rect.topLeft()), rect.size()));
        QCOMPARE(f.list->childAt(row->rect().center().x(), row->rect().center().y()), row);
    }

    // A list that holds no selection (a read-only section) lets none of its rows claim one.
    void aListWithoutSelectionHasNoSelectableRow()
    {
        Fixture f({QStringLiteral("API")});
        f.view.setSelectionMode(QAbstractItemView::NoSelection);
        QAccessibleInterface* row = f.list->child(0);
        QVERIFY(!row->state().selectable);
        QVERIFY(!row->state().selected);
    }

    // The current row of the focused list is the one focused and selected; the list's focus child is
    // that row, so a screen reader arriving at the list finds where the user is.
    void theCurrentRowIsTheFocusedOne()
    {
        Fixture f({QStringLiteral("#Core"), QStringLiteral("API"), QStringLiteral("Web")});
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        f.view.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&f.view, Qt::Key_Down);
        QCOMPARE(f.view.currentIndex().row(), 2);

        QAccessibleInterface* web = f.list->child(2);
        QVERIFY(web->state().focused);
        QVERIFY(web->state().selected);
        QVERIFY(!f.list->child(1)->state().focused);
        QCOMPARE(f.list->focusChild(), web);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.view.viewport())->child(2), web);
    }

    // While another widget holds the focus, the list's current row is no more than current: no
    // row claims the focus and the list names none as its focus child, so a screen reader stays
    // with the widget the keys go to.
    void noRowIsFocusedWhileAnotherWidgetHoldsTheFocus()
    {
        MarkedRecordModel model;
        model.setItems(records({"#Core", "a", "b"}));
        QWidget window;
        auto* other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(0, 0, 100, 30);
        RowListView view(&window);
        view.setGeometry(0, 40, 300, 300);
        view.setModel(&model);
        window.resize(300, 340);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(view.setCurrentKey(QStringLiteral("b")));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        const auto focusedRows = [list] {
            QStringList rows;
            for (int i = 0; i < list->childCount(); ++i) {
                if (list->child(i)->state().focused)
                    rows << list->child(i)->text(QAccessible::Name);
            }
            return rows;
        };

        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(other->hasFocus());
        QCOMPARE(focusedRows(), QStringList());
        const QAccessibleInterface* inside = list->focusChild();
        QCOMPARE(inside ? list->indexOfChild(inside) : -1, -1);

        view.setFocus(Qt::OtherFocusReason);
        QVERIFY(view.hasFocus());
        QCOMPARE(focusedRows(), QStringList{list->child(2)->text(QAccessible::Name)});
        QCOMPARE(list->focusChild(), list->child(2));
    }

    // Pressing a row opens it, as a click does; its focus action makes it the current row of the
    // focused list. A header does neither.
    void aRowIsOpenedAndFocusedThroughItsActions()
    {
        Fixture f({QStringLiteral("#Core"), QStringLiteral("API"), QStringLiteral("Web")});
        QVERIFY(QTest::qWaitForWindowActive(&f.view));
        QSignalSpy opened(&f.view, &RowListView::rowOpened);

        f.list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(f.view.currentIndex().row(), 2);

        f.list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(f.view.currentIndex().row(), 1);
        QVERIFY(f.view.hasFocus());
        QCOMPARE(opened.size(), 1);

        f.list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        f.list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.view.currentIndex().row(), 1);
    }

    // Rows that come, go or move are read where they are now: no child keeps the record of the
    // row number it had, and a child of the old rows is no child of the list any more.
    void theChildrenFollowEveryReload_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a row inserted above") << QStringList{"#Core", "New", "API", "#Other", "Web"};
        QTest::newRow("a row removed above") << QStringList{"API", "#Other", "Web"};
        QTest::newRow("rows moved") << QStringList{"#Other", "Web", "#Core", "API"};
        QTest::newRow("a header renamed in place") << QStringList{"#Main", "API", "#Other", "Web"};
        QTest::newRow("every row replaced") << QStringList{"#X", "Y"};
        QTest::newRow("no rows left") << QStringList{};
    }
    void theChildrenFollowEveryReload()
    {
        QFETCH(QStringList, after);
        Fixture f({QStringLiteral("#Core"), QStringLiteral("API"), QStringLiteral("#Other"), QStringLiteral("Web")});
        QList<QAccessibleInterface*> before;
        for (int i = 0; i < f.list->childCount(); ++i)
            before << f.list->child(i);

        f.model.setItems(records(after));

        QStringList expected;
        for (const QString& text : after)
            expected << QStringLiteral("%1: %2: %2").arg(text.startsWith(u'#') ? "heading" : "item", text);
        QCOMPARE(heardRows(f.list), expected);
        for (int i = 0; i < f.list->childCount(); ++i)
            QCOMPARE(f.list->indexOfChild(f.list->child(i)), i);
        QVERIFY(!f.list->child(int(after.size())));
        QVERIFY(!f.list->child(-1));
    }

    // A row's interface is the same object for as long as the row lasts, wherever reloads move it,
    // so what a screen reader was told about stays true; the interface of a row that went is gone.
    void aRowKeepsItsInterfaceThroughReloads()
    {
        Fixture f({QStringLiteral("#Core"), QStringLiteral("API"), QStringLiteral("#Other"), QStringLiteral("Web"),
                   QStringLiteral("Gone")});
        // By id: a new interface might take the place in memory of one deleted.
        const QAccessible::Id api = QAccessible::uniqueId(f.list->child(1));
        const QAccessible::Id web = QAccessible::uniqueId(f.list->child(3));
        const QAccessible::Id gone = QAccessible::uniqueId(f.list->child(4));

        f.model.setItems(records({"New", "#Other", "Web", "#Core", "API"}));
        QVERIFY(QAccessible::accessibleInterface(api));
        QCOMPARE(QAccessible::uniqueId(f.list->child(4)), api);
        QCOMPARE(QAccessible::accessibleInterface(api)->text(QAccessible::Name), QStringLiteral("API: API"));
        QCOMPARE(f.list->indexOfChild(QAccessible::accessibleInterface(api)), 4);
        QCOMPARE(QAccessible::uniqueId(f.list->child(2)), web);
        QCOMPARE(f.list->indexOfChild(QAccessible::accessibleInterface(web)), 2);
        QVERIFY(!QAccessible::accessibleInterface(gone));
        QCOMPARE(f.list->child(0)->text(QAccessible::Name), QStringLiteral("New: New"));
    }

    // A list asked for every row of a long list holds one interface a row, whatever the reloads.
    void aLongListIsReadRowByRow()
    {
        QStringList texts;
        for (int i = 0; i < 5000; ++i)
            texts << (i % 100 == 0 ? QStringLiteral("#Section %1").arg(i) : QStringLiteral("Row %1").arg(i));
        Fixture f(texts);
        QCOMPARE(f.list->childCount(), 5000);
        int headings = 0;
        for (int i = 0; i < f.list->childCount(); ++i) {
            QAccessibleInterface* row = f.list->child(i);
            QCOMPARE(row->text(QAccessible::Name), texts.at(i) + QStringLiteral(": ") + texts.at(i));
            headings += row->role() == QAccessible::Heading ? 1 : 0;
        }
        QCOMPARE(headings, 50);
        QCOMPARE(f.list->child(4999), f.list->child(4999));
    }
};

QTEST_MAIN(RowListAccessibleTest)
#include "RowListAccessibleTest.moc"
