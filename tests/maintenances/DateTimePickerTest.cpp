#include "DateTimePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

// The picker in New York, where clocks skip 02:00-03:00 on 9 March 2025.
class DateTimePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheInstantInTheMachinesZone()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        picker.setDateTime(QDateTime(QDate(2025, 3, 1), QTime(3, 30, 15), Qt::UTC));
        QCOMPARE(picker.calendar()->selectedDate(), QDate(2025, 2, 28));
        QCOMPARE(picker.timeEdit()->time(), QTime(22, 30, 15));
        QCOMPARE(picker.accessibleName(), QStringLiteral("Start"));
        QCOMPARE(picker.calendar()->accessibleName(), QStringLiteral("Start date"));
    }

    void pickingADayKeepsTheTimeToTheSecond()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        picker.setDateTime(QDateTime(QDate(2025, 3, 1), QTime(15, 30, 15), Qt::UTC)); // 10:30:15 EST
        QSignalSpy changed(&picker, &DateTimePicker::dateTimeChanged);
        picker.calendar()->setSelectedDate(QDate(2025, 3, 4));
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 3, 4), QTime(15, 30, 15), Qt::UTC));
        QCOMPARE(changed.count(), 1);
    }

    void typingATimeSetsThatMinute()
    {
        DateTimePicker picker(QStringLiteral("End"));
        picker.setDateTime(QDateTime(QDate(2025, 7, 1), QTime(15, 30, 15), Qt::UTC)); // 11:30:15 EDT
        picker.timeEdit()->setTime(QTime(9, 5));
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 7, 1), QTime(13, 5), Qt::UTC));
    }

    void aTimeTheClocksSkipBecomesTheFirstAfterTheGap()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        picker.setDateTime(QDateTime(QDate(2025, 3, 8), QTime(7, 30), Qt::UTC)); // 02:30 EST on the 8th
        picker.calendar()->setSelectedDate(QDate(2025, 3, 9));
        QVERIFY(picker.dateTime().isValid());
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 3, 9), QTime(7, 0), Qt::UTC)); // 03:00 EDT
        QCOMPARE(picker.timeEdit()->time(), QTime(3, 0));
    }
};

int main(int argc, char** argv)
{
    qputenv("TZ", "America/New_York");
    tzset();
    QApplication app(argc, argv);
    DateTimePickerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DateTimePickerTest.moc"
