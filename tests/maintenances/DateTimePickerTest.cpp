/*
 * Checks how DateTimePicker maps a UTC instant to a local date on its calendar and a local time on
 * its time edit, and back, with the process in New York. Each test sets an instant, then changes
 * the day or the time through the child widgets and reads back the instant the picker holds. The
 * cases include days when the clocks skip or repeat an hour. TimeZoneScope switches TZ for a
 * single test and then puts New York back, so other tests keep the zone main sets.
 */
#include "DateTimePicker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <ctime>

namespace {

// Puts the machine in another time zone until the end of the scope, then back in New York.
struct TimeZoneScope
{
    // tzset makes the C runtime read TZ again. Changing the variable alone does not switch the
    // zone already loaded.
    explicit TimeZoneScope(const QByteArray& zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Restores New York, the zone main starts in, not whatever zone was in force before.
    ~TimeZoneScope()
    {
        qputenv("TZ", "America/New_York");
        tzset();
    }
};

// Builds a UTC instant to the minute for the expected columns.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

// The picker in New York, where clocks skip 02:00-03:00 on 9 March 2025.
class DateTimePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheInstantInTheMachinesZone()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        // 03:30:15 UTC on 1 March is 22:30:15 EST on 28 February, five hours behind, so the day
        // shown moves back one.
        picker.setDateTime(QDateTime(QDate(2025, 3, 1), QTime(3, 30, 15), Qt::UTC));
        QCOMPARE(picker.calendar()->selectedDate(), QDate(2025, 2, 28));
        QCOMPARE(picker.timeEdit()->time(), QTime(22, 30, 15));
        QCOMPARE(picker.accessibleName(), QStringLiteral("Start"));
        // The calendar's accessible name is the picker's name followed by date.
        QCOMPARE(picker.calendar()->accessibleName(), QStringLiteral("Start date"));
    }

    void pickingADayKeepsTheTimeToTheSecond()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        picker.setDateTime(QDateTime(QDate(2025, 3, 1), QTime(15, 30, 15), Qt::UTC)); // 10:30:15 EST
        // The spy starts after setDateTime, so only the day change is counted, and exactly one
        // signal must fire.
        QSignalSpy changed(&picker, &DateTimePicker::dateTimeChanged);
        picker.calendar()->setSelectedDate(QDate(2025, 3, 4));
        // 4 March is still winter time, so 10:30:15 EST maps back to 15:30:15 UTC with the seconds
        // kept.
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 3, 4), QTime(15, 30, 15), Qt::UTC));
        QCOMPARE(changed.count(), 1);
    }

    void typingATimeSetsThatMinute()
    {
        DateTimePicker picker(QStringLiteral("End"));
        picker.setDateTime(QDateTime(QDate(2025, 7, 1), QTime(15, 30, 15), Qt::UTC)); // 11:30:15 EDT
        // QTime(9, 5) has no seconds, so 09:05 EDT becomes 13:05:00 UTC and the 15 seconds are
        // gone.
        picker.timeEdit()->setTime(QTime(9, 5));
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 7, 1), QTime(13, 5), Qt::UTC));
    }

    void aTimeTheClocksSkipBecomesTheFirstAfterTheGap()
    {
        DateTimePicker picker(QStringLiteral("Start"));
        // Moving the day to 9 March asks for 02:30, which the clocks skip there.
        picker.setDateTime(QDateTime(QDate(2025, 3, 8), QTime(7, 30), Qt::UTC)); // 02:30 EST on the 8th
        picker.calendar()->setSelectedDate(QDate(2025, 3, 9));
        QVERIFY(picker.dateTime().isValid());
        // The picker lands on 03:00 EDT, four hours behind UTC, and the time edit shows that time.
        QCOMPARE(picker.dateTime(), QDateTime(QDate(2025, 3, 9), QTime(7, 0), Qt::UTC)); // 03:00 EDT
        QCOMPARE(picker.timeEdit()->time(), QTime(3, 0));
    }

    // Berlin skips 02:00-03:00 on 30 March 2025 and repeats 02:00-03:00 on 26 October; New York
    // skips 02:00-03:00 on 9 March and repeats 01:00-02:00 on 2 November. A repeated time may be
    // either of its two instants, but it keeps its wall time.
    void clockChangesGiveAValidTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QDateTime>("orInstant"); // the other instant of a repeated time
        QTest::addColumn<QTime>("shown");
        // An invalid QDateTime marks rows that have only one right instant.
        const QDateTime none;
        // 02:10 on 30 March does not exist in Berlin. 03:00 CEST, two hours ahead of UTC, is 01:00
        // UTC.
        QTest::newRow("Berlin, spring: a skipped time becomes the first after the gap")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << QTime(2, 10) << utc(2025, 3, 30, 1, 0) << none
            << QTime(3, 0);
        QTest::newRow("Berlin, spring: the gap's last minute too")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << QTime(2, 59) << utc(2025, 3, 30, 1, 0) << none
            << QTime(3, 0);
        QTest::newRow("Berlin, spring: the minute before the gap stays")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << QTime(1, 59) << utc(2025, 3, 30, 0, 59) << none
            << QTime(1, 59);
        QTest::newRow("Berlin, spring: the end of the gap stays")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << QTime(3, 0) << utc(2025, 3, 30, 1, 0) << none
            << QTime(3, 0);
        // 02:30 on 26 October is 00:30 UTC in summer time or 01:30 UTC in winter time. Either is
        // accepted, but 02:30 must be shown.
        QTest::newRow("Berlin, autumn: a repeated time keeps its wall time")
            << QByteArray("Europe/Berlin") << QDate(2025, 10, 26) << QTime(2, 30) << utc(2025, 10, 26, 0, 30)
            << utc(2025, 10, 26, 1, 30) << QTime(2, 30);
        QTest::newRow("Berlin, autumn: the hour after the repeat is winter time")
            << QByteArray("Europe/Berlin") << QDate(2025, 10, 26) << QTime(3, 30) << utc(2025, 10, 26, 2, 30) << none
            << QTime(3, 30);
        QTest::newRow("New York, spring: a skipped time becomes the first after the gap")
            << QByteArray("America/New_York") << QDate(2025, 3, 9) << QTime(2, 10) << utc(2025, 3, 9, 7, 0) << none
            << QTime(3, 0);
        QTest::newRow("New York, spring: the minute before the gap stays")
            << QByteArray("America/New_York") << QDate(2025, 3, 9) << QTime(1, 59) << utc(2025, 3, 9, 6, 59) << none
            << QTime(1, 59);
        QTest::newRow("New York, autumn: a repeated time keeps its wall time")
            << QByteArray("America/New_York") << QDate(2025, 11, 2) << QTime(1, 30) << utc(2025, 11, 2, 5, 30)
            << utc(2025, 11, 2, 6, 30) << QTime(1, 30);
        // 02:10 on 2 November comes after New York's repeated hour, so only EST applies: 07:10
        // UTC.
        QTest::newRow("New York, autumn: 02:10 is there once, in winter time")
            << QByteArray("America/New_York") << QDate(2025, 11, 2) << QTime(2, 10) << utc(2025, 11, 2, 7, 10) << none
            << QTime(2, 10);
    }
    void clockChangesGiveAValidTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QDateTime, instant);
        QFETCH(QDateTime, orInstant);
        QFETCH(QTime, shown);
        const TimeZoneScope inZone(zone);
        // Accepts the row's instant, or its other instant when the row has one.
        const auto expected = [&](const QDateTime& at) {
            return at == instant || (orInstant.isValid() && at == orInstant);
        };

        // The static conversion is checked on its own before the widget is involved.
        const QDateTime resolved = DateTimePicker::localDateTime(date, time);
        QVERIFY2(expected(resolved), qPrintable(resolved.toUTC().toString(Qt::ISODate)));

        // Typed into the picker on that day, and picked on the calendar from the day before.
        DateTimePicker picker(QStringLiteral("Start"));
        // Noon on the same day is clear of every gap and repeat, so only the typed time meets the
        // clock change.
        picker.setDateTime(DateTimePicker::localDateTime(date, QTime(12, 0)));
        picker.timeEdit()->setTime(time);
        QVERIFY2(expected(picker.dateTime()), qPrintable(picker.dateTime().toString(Qt::ISODate)));
        QCOMPARE(picker.timeEdit()->time(), shown);
        QCOMPARE(picker.calendar()->selectedDate(), date);

        // The day before is an ordinary day, so picking the date on the calendar carries the time
        // into the change.
        picker.setDateTime(DateTimePicker::localDateTime(date.addDays(-1), time));
        picker.calendar()->setSelectedDate(date);
        QVERIFY2(expected(picker.dateTime()), qPrintable(picker.dateTime().toString(Qt::ISODate)));
        QCOMPARE(picker.timeEdit()->time(), shown);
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
