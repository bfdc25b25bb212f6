/*
 * Checks how CompactRelativeTimeFormatter::string words the time from a moment back to a
 * reference. Under 10 s, and any moment after the reference, is "just now"; after that come whole
 * seconds, minutes, hours and days, each truncated, and days never roll into a larger unit. It
 * also checks that Clock::Fixed pins Clock::now only while the object lives.
 */
#include "Clock.h"
#include "CompactRelativeTimeFormatter.h"

#include <QTest>

class RelativeTimeTest : public QObject
{
    Q_OBJECT

private slots:
    void formatter_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("the same instant is just now") << qint64(0) << "just now";
        QTest::newRow("a future time is just now") << qint64(-5'000) << "just now";
        // 100LL keeps the product in 64 bits: 100 × 365 × 86,400,000 is about 3.15e12 ms, far past
        // what an int holds.
        QTest::newRow("years ahead is still just now") << qint64(-100LL * 365 * 86'400'000) << "just now";
        QTest::newRow("9.99 s is just now") << qint64(9'990) << "just now";
        QTest::newRow("exactly 10 s is seconds") << qint64(10'000) << "10s ago";
        QTest::newRow("59.9 s truncates") << qint64(59'900) << "59s ago";
        QTest::newRow("exactly 60 s is a minute") << qint64(60'000) << "1m ago";
        QTest::newRow("59 min 59 s is minutes") << qint64(3'599'000) << "59m ago";
        QTest::newRow("exactly 60 min is an hour") << qint64(3'600'000) << "1h ago";
        // 7,199,000 ms is 119 min 59 s, which truncates to 1h rather than rounding up to 2h.
        QTest::newRow("119 min 59 s is one hour") << qint64(7'199'000) << "1h ago";
        QTest::newRow("23 h 59 min 59 s is hours") << qint64(86'399'000) << "23h ago";
        QTest::newRow("exactly 1440 min is a day") << qint64(86'400'000) << "1d ago";
        QTest::newRow("47 h 59 min is one day") << qint64((47 * 60 + 59) * 60'000LL) << "1d ago";
        QTest::newRow("400 days stay days") << qint64(400LL * 86'400'000) << "400d ago";
    }
    void formatter()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        const QDateTime reference(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // The moment is elapsedMs before a fixed reference, so a negative value puts it in the
        // future.
        QCOMPARE(CompactRelativeTimeFormatter::string(reference.addMSecs(-elapsedMs), reference), text);
    }

    void formatterIgnoresZones()
    {
        const QDateTime reference(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // This is the same instant, 90 s before the reference, but shown at UTC+1: the result is
        // 1m ago only if the offset is ignored and 90 s truncates to one minute.
        const QDateTime sameInstantElsewhere = reference.addSecs(-90).toOffsetFromUtc(3600);
        QCOMPARE(CompactRelativeTimeFormatter::string(sameInstantElsewhere, reference), QStringLiteral("1m ago"));
    }

    void clockCanBeFixedAndRestored()
    {
        const QDateTime fixed(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        {
            const Clock::Fixed scope(fixed);
            QCOMPARE(Clock::now(), fixed);
        }
        // Once the scope ends, now follows the real clock again, within a minute, and stays in
        // UTC.
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(Clock::now().timeSpec(), Qt::UTC);
    }
};

QTEST_GUILESS_MAIN(RelativeTimeTest)
#include "CompactRelativeTimeFormatterTest.moc"
