/*
 * Checks that RecordModel, a KeyedListModel<Record>, reloads through setItems by matching rows on
 * their key and reporting only inserts, removes, data changes and layout changes, never a reset.
 * It also checks that persistent indexes follow the records that stay, and that each signal leaves
 * the rows as a view replaying the signals would believe them to be. Records are built from
 * space-separated words keyed by their first character, so a primed word like "b'" is the same key
 * with a new text. Hand-written cases are joined by 300 random list pairs drawn from a fixed seed.
 */
#include "KeyedRecordModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// "a b' c": records a, b and c, where b' is record b with a different text.
QList<Record> keyedByInitial(const QString& words)
{
    // Each word becomes Record{first character, whole word}, so "b'" gives {"b", "b'"}.
    // SkipEmptyParts makes "" an empty list rather than one empty record.
    QList<Record> out;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts))
        out.append({word.left(1), word});
    return out;
}

QString keysOf(const QList<Record>& list)
{
    QStringList keys;
    for (const Record& r : list)
        keys << r.id;
    // Callers split this back with SkipEmptyParts, so an empty list gives an empty QStringList,
    // not one empty key.
    return keys.join(u' ');
}

} // namespace

class KeyedListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected columns are the total rows inserted, the total rows removed, the keys of
    // changed rows joined in signal order, and whether any layout change was emitted.
    void reloadTellsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<bool>("reordered");

        QTest::newRow("the same list says nothing") << "a b c" << "a b c" << 0 << 0 << "" << false;
        QTest::newRow("one changed record is one row changed") << "a b c" << "a b' c" << 0 << 0 << "b" << false;
        QTest::newRow("a record on top is one row inserted") << "a b c" << "n a b c" << 1 << 0 << "" << false;
        QTest::newRow("records gone from the middle are removed") << "a b c d" << "a d" << 0 << 2 << "" << false;
        QTest::newRow("a new order is one layout change") << "a b c" << "c a b" << 0 << 0 << "" << true;
        // Trace from "a b c d" to "d x b' a": c goes (1 removed), x is new (1 inserted), b keeps
        // its key with a new text (changed "b"), and d moving ahead of a is a reordering.
        QTest::newRow("order, removal, insertion and change at once")
            << "a b c d" << "d x b' a" << 1 << 1 << "b" << true;
        // Equal keys pair up by occurrence: the first a matches the first a and is unchanged, and
        // the second a (a' becoming a'') is the one changed row.
        QTest::newRow("a repeated key matches by occurrence") << "a a' b" << "a a'' b" << 0 << 0 << "a" << false;
        QTest::newRow("a repeated key added is inserted") << "a b" << "a a' b" << 1 << 0 << "" << false;
        QTest::newRow("the first load inserts every row") << "" << "a b c" << 3 << 0 << "" << false;
        QTest::newRow("an empty answer removes every row") << "a b c" << "" << 0 << 3 << "" << false;
        // With no key in common, the test still expects 2 removals and 3 insertions, not a reset.
        QTest::newRow("no row kept replaces all") << "a b" << "c d e" << 3 << 2 << "" << false;
    }

    void reloadTellsOnlyWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        RecordModel model;
        // The tester checks the model's consistency on every signal, and QtTest mode turns what it
        // finds into test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(keyedByInitial(before));

        // Persistent indexes are taken before the reload, in the same positions as keysBefore, so
        // kept.at(i) belongs to keysBefore.at(i).
        QList<QPersistentModelIndex> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept << QPersistentModelIndex(model.index(row));
        const QStringList keysBefore = keysOf(model.items()).split(u' ', Qt::SkipEmptyParts);

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        model.setItems(keyedByInitial(after));

        QCOMPARE(model.items(), keyedByInitial(after));
        QCOMPARE(resets.count(), 0);
        // Arguments 1 and 2 of a rows signal are the first and last row, so the lambda sums the
        // sizes of all ranges. Two separate one-row removals count as 2, the same as one two-row
        // removal.
        auto rowsIn = [](const QSignalSpy& spy) {
            int n = 0;
            for (const QList<QVariant>& args : spy)
                n += args.at(2).toInt() - args.at(1).toInt() + 1;
            return n;
        };
        QTEST(rowsIn(inserts), "inserted");
        QTEST(rowsIn(removes), "removed");
        QStringList changedKeys;
        for (const QList<QVariant>& args : changes) {
            // dataChanged carries top-left and bottom-right indexes. Keys are read after the
            // reload, so the rows are taken in the new order.
            for (int row = args.at(0).value<QModelIndex>().row(); row <= args.at(1).value<QModelIndex>().row(); ++row)
                changedKeys << model.keyAt(row);
        }
        QTEST(changedKeys.join(u' '), "changed");
        // Only whether any layoutChanged came is compared, not how many.
        QTEST(layouts.count() > 0, "reordered");

        // What the view holds on to (its current row, its selection) follows each record that stayed.
        const QStringList keysAfter = keysOf(model.items()).split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < kept.size(); ++i) {
            // A record that stayed must still be under its persistent index, read back through
            // RowKeyRole. A record that left must leave that index invalid.
            if (keysAfter.contains(keysBefore.at(i)))
                QCOMPARE(kept.at(i).data(RowKeyRole).toString(), keysBefore.at(i));
            else
                QVERIFY(!kept.at(i).isValid());
        }
    }

    // Each signal of a reload leaves the rows as the view was told they are: what the view has been
    // told so far, replayed on the old list, gives the model's rows at every step.
    void everyStepOfAReloadIsWhatTheViewWasTold_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("leastSteps"); // rows inserted or removed, told apart

        // leastSteps is the minimum number of rowsRemoved plus rowsInserted signals. Here 2 means
        // the removals and insertions must not be folded into fewer signals.
        QTest::newRow("every other row replaced") << "a b c d e f g h" << "a x c y e z g w" << 2;
        QTest::newRow("every other row removed") << "a b c d e f g h" << "a c e g" << 2;
        QTest::newRow("a row inserted after every row") << "a b c d" << "a w b x c y d z" << 2;
        QTest::newRow("runs at both ends") << "a b c d e" << "x y b c d z" << 2;
        QTest::newRow("reordered between runs") << "a b c d e f" << "x e y c z a" << 2;
        QTest::newRow("repeated keys") << "a a' b a'' c" << "a x a' y a'' z" << 2;
        // Lists drawn at random from a few keys, some repeated and some with a new text.
        QRandomGenerator random(7);
        const auto randomList = [&random] {
            QStringList words;
            // bounded(12) gives 0 to 11 words, bounded(8) picks one of the letters a to h, and
            // bounded(3) adds 0 to 2 primes. Each random row expects 0 steps, since a pair may
            // need no row change.
            for (int i = random.bounded(12); i > 0; --i)
                words << QString(QChar(u'a' + random.bounded(8))) + QString(random.bounded(3), u'\'');
            return words.join(u' ');
        };
        for (int i = 0; i < 300; ++i) {
            const QString before = randomList();
            const QString after = randomList();
            // The row name carries both lists, so a failure shows its input.
            QTest::addRow("%d: %s -> %s", i, qPrintable(before), qPrintable(after)) << before << after << 0;
        }
    }

    void everyStepOfAReloadIsWhatTheViewWasTold()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, leastSteps);
        RecordModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(keyedByInitial(before));
        // told is what a view believes: it starts as the display text of every row and is updated
        // only from signals.
        QStringList told;
        for (int row = 0; row < model.rowCount(); ++row)
            told << model.index(row).data().toString();
        auto rowsNow = [&model] {
            QStringList rows;
            for (int row = 0; row < model.rowCount(); ++row)
                rows << model.index(row).data().toString();
            return rows;
        };
        int steps = 0;
        // Before a removal is applied, the model must still show exactly what the view was last
        // told.
        connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [&] {
            QCOMPARE(rowsNow(), told);
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
            // After a removal, the same span is dropped from told, and the model must then match
            // it.
            told.remove(first, last - first + 1);
            QCOMPARE(rowsNow(), told);
            ++steps;
        });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            // A view learns the text of inserted rows only by asking the model, so each new row is
            // read back at its index.
            for (int row = first; row <= last; ++row)
                told.insert(row, model.index(row).data().toString());
            QCOMPARE(rowsNow(), told);
            ++steps;
        });
        // A layout change tells no rows; the rows it moved are taken as they are now.
        connect(&model, &QAbstractItemModel::layoutChanged, this, [&] { told = rowsNow(); });
        // A change rewrites told in place, and its rows must already exist in told.
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& first, const QModelIndex& last) {
            for (int row = first.row(); row <= last.row(); ++row)
                told[row] = model.index(row).data().toString();
        });

        model.setItems(keyedByInitial(after));

        // Once the reload is done, the replayed view and the model must agree, and the items must
        // be exactly the new list.
        QVERIFY(steps >= leastSteps);
        QCOMPARE(told, rowsNow());
        QCOMPARE(model.items(), keyedByInitial(after));
    }

    void rowsAnswerFromTheirRecord()
    {
        RecordModel model;
        model.setItems(keyedByInitial("a b"));
        // RowKeyRole answers the record's id, and AccessibleTextRole answers "<id>: <text>", here
        // "b: b".
        QCOMPARE(model.index(1).data(RowKeyRole).toString(), QStringLiteral("b"));
        QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("b: b"));
        QCOMPARE(model.rowOfKey(QStringLiteral("b")), 1);
        QCOMPARE(model.rowOfKey(QStringLiteral("z")), -1);
        // Row 2 is past the end of a two-row model, so its index is invalid and yields no data.
        QVERIFY(!model.index(2).data(RowKeyRole).isValid());
    }
};

// The model needs no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(KeyedListModelTest)
#include "KeyedListModelTest.moc"
