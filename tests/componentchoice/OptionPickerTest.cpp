#include "MarqueeText.h"
#include "OptionPicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

// The picker the creation sheets rebuild whenever their lists change: a rebuild never changes or
// reports the choice; only the user's choice is reported.
class OptionPickerTest : public QObject
{
    Q_OBJECT

    const QList<PickerOption> groups{{"", "Entire status page"}, {"g1", "Front"}, {"g2", "Back"}};

private slots:
    void aRebuildKeepsTheChoiceAndSaysNothing()
    {
        OptionPicker picker;
        QSignalSpy chosen(&picker, &OptionPicker::tagChosen);
        QSignalSpy index(&picker, &QComboBox::currentIndexChanged);
        picker.setOptions(groups, "g2");
        QCOMPARE(picker.currentTag(), "g2");
        // The chosen group moves to another row: it stays chosen.
        picker.setOptions({{"", "Entire status page"}, {"g2", "Back"}, {"g3", "New"}}, "g2");
        QCOMPARE(picker.currentTag(), "g2");
        QCOMPARE(picker.currentText(), "Back");
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(index.size(), 0);
    }

    void aTagNoEntryHasShowsNoEntry()
    {
        OptionPicker picker;
        picker.setOptions(groups, "gone");
        QCOMPARE(picker.currentIndex(), -1);
        QCOMPARE(picker.currentTag(), QString());
    }

    void theUsersChoiceIsReportedByTag()
    {
        OptionPicker picker;
        picker.setOptions(groups, "");
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy chosen(&picker, &OptionPicker::tagChosen);
        QTest::keyClick(&picker, Qt::Key_Down);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), "g1");
        QCOMPARE(picker.currentTag(), "g1");
    }

    void everyEntryIsNamedForScreenReaders()
    {
        OptionPicker picker;
        picker.setOptions(groups, "");
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(picker.view());
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i)
            names << list->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"Entire status page", "Front", "Back"}));
    }

    // A name as long as a message, or a letter under many marks, is cut to one line of what a
    // screen shows before the picker measures it; a screen reader reads all of it.
    void aHostileNameIsCutButReadWhole()
    {
        const QString huge = QStringLiteral("Front ").repeated(200000);
        const QString marks = QStringLiteral("a") + QString(100000, QChar(0x301)) + QStringLiteral("\nBack");
        OptionPicker picker;
        picker.setOptions({{"g1", huge}, {"g2", marks}}, "g1");
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QVERIFY(picker.itemText(0).size() <= MarqueeText::longestLine + 1);
        QVERIFY(picker.itemText(0).startsWith(QStringLiteral("Front Front")));
        QCOMPARE(picker.itemText(1), QStringLiteral("a") + QString(8, QChar(0x301)) + QStringLiteral(" Back"));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(picker.view());
        QVERIFY(list);
        QCOMPARE(list->child(0)->text(QAccessible::Name), huge);
        QCOMPARE(list->child(1)->text(QAccessible::Name), marks);
    }
};

QTEST_MAIN(OptionPickerTest)
#include "OptionPickerTest.moc"
