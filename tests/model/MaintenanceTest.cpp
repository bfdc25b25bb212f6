/*
 * Tests how a Maintenance record is decoded: the status it derives from start_at, started_at,
 * end_at and the current time, the splitting of affected_components, the reading of identifiers,
 * and the mapping of every member onto a field. init pins Clock to fixedNow and cleanup undoes it,
 * so every row judges its dates against the same instant. Fixture times are written as offsets
 * that at() turns into ISO text. Every fixture goes through JsonFixture's round trip, so an object
 * built with Qt's types is read by the same reading layer as real answers.
 */
#include "JsonFixture.h"

#include "Clock.h"
#include "Maintenance.h"
#include "RecordReader.h"

#include <QTest>

namespace {

// Fixtures give times relative to a fixed now: "-1h" one hour before, "+0" exactly now.
const QDateTime fixedNow = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

// Reads the sign from the first character, the amount from the characters between the sign and the
// last one, and the unit from the last character: h is 3600 seconds, m is 60, anything else is 1.
// Example: "-1h" gives mid(1, 1) = "1", unit 3600 and -3600 seconds, so 11:00 on fixedNow's day.
// "+0" has no unit letter, which is why it is handled on its own.
QString at(const QString& offset)
{
    qint64 seconds = 0;
    if (offset != u"+0") {
        const qint64 amount = offset.mid(1, offset.size() - 2).toLongLong();
        const qint64 unit = offset.endsWith(u'h') ? 3600 : offset.endsWith(u'm') ? 60 : 1;
        seconds = (offset.startsWith(u'-') ? -1 : 1) * amount * unit;
    }
    return fixedNow.addSecs(seconds).toString(Qt::ISODate);
}

} // namespace

class MaintenanceRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, so statusIsFixedWhenRead
    // moving the clock cannot leak into the next test.
    void init() { Clock::setFixed(fixedNow); }
    void cleanup() { Clock::reset(); }

    // Taken together the rows give these rules. An end before now completes whether or not there
    // is a start. An end exactly at now completes only when there is a start; without one the
    // service text decides. Otherwise the planned start decides, or the actual start when no
    // planned one exists: a start after now is scheduled, and a start at or before now is
    // in_progress. With no start at all the service text is kept as sent, and a missing or null
    // status gives scheduled.
    void status_data()
    {
        // Each time column is an offset from now, or empty for absent.
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<QString>("endAt");
        // Holds raw JSON text, so R"("Paused")" is a string and null or 5 are JSON literals.
        QTest::addColumn<QString>("serviceStatus"); // a JSON value, or empty for absent
        QTest::addColumn<QString>("status");
        QTest::newRow("a passed end completes without a start") << "" << "" << "-1h" << R"("in_progress")" << "completed";
        QTest::newRow("a passed end completes even with a start ahead") << "+1h" << "" << "-1s" << "" << "completed";
        QTest::newRow("a start ahead without end is scheduled") << "+1h" << "" << "" << R"("completed")" << "scheduled";
        QTest::newRow("a start ahead with an end ahead is scheduled") << "+1s" << "" << "+2h" << "" << "scheduled";
        QTest::newRow("a passed start without end is in progress") << "-1h" << "" << "" << R"("scheduled")" << "in_progress";
        QTest::newRow("a passed start with an end ahead is in progress") << "-1h" << "" << "+1h" << "" << "in_progress";
        QTest::newRow("a start equal to now has begun") << "+0" << "" << "+1h" << "" << "in_progress";
        QTest::newRow("an end equal to now completes") << "-1h" << "" << "+0" << "" << "completed";
        QTest::newRow("the actual start serves when there is no planned start") << "" << "-1h" << "" << "" << "in_progress";
        QTest::newRow("the planned start wins over an earlier actual start") << "+1h" << "-1h" << "" << "" << "scheduled";
        QTest::newRow("no dates: the service text as sent") << "" << "" << "" << R"("Paused")" << "Paused";
        QTest::newRow("no dates and no status: scheduled") << "" << "" << "" << "" << "scheduled";
        QTest::newRow("no dates and null status: scheduled") << "" << "" << "" << "null" << "scheduled";
        QTest::newRow("no start and an end ahead: the service text") << "" << "" << "+1h" << R"("in_progress")" << "in_progress";
        QTest::newRow("no start and an end equal to now: the service text") << "" << "" << "+0" << "" << "scheduled";
        QTest::newRow("with a start a numeric status member is ignored") << "-1h" << "" << "" << "5" << "in_progress";
    }
    void status()
    {
        QFETCH(QString, startAt);
        QFETCH(QString, startedAt);
        QFETCH(QString, endAt);
        QFETCH(QString, serviceStatus);
        QFETCH(QString, status);
        QJsonObject object{{"id", "m1"}, {"title", "Upgrade"}};
        if (!startAt.isEmpty())
            object.insert(QStringLiteral("start_at"), at(startAt));
        if (!startedAt.isEmpty())
            object.insert(QStringLiteral("started_at"), at(startedAt));
        if (!endAt.isEmpty())
            object.insert(QStringLiteral("end_at"), at(endAt));
        if (!serviceStatus.isEmpty())
            object.insert(QStringLiteral("status"), json(("[" + serviceStatus + "]").toUtf8().constData()).toArray().at(0));
        QCOMPARE(decodeJson<Maintenance>(object).status, status);
    }

    // A long list is read on several threads; every one of them reads the fixed clock.
    void aLongListReadsTheClockOnEveryThread()
    {
        QJsonArray list;
        const QStringList offsets{"-2h", "+1h", ""};
        // i % 3 cycles through a start two hours back (in_progress), a start an hour ahead
        // (scheduled) and no start (scheduled, since no status member is sent). The end three
        // hours ahead never completes any of them.
        for (int i = 0; i < 3000; ++i) {
            QJsonObject object{{"id", i}, {"title", "Upgrade"}, {"end_at", at("+3h")}};
            if (!offsets[i % 3].isEmpty())
                object.insert(QStringLiteral("start_at"), at(offsets[i % 3]));
            list.append(object);
        }
        // Each id is sent as the number i and read back as decimal text, which the check below
        // compares with QString::number(i).
        const QList<Maintenance> read = decodeJson<QList<Maintenance>>(list);
        QCOMPARE(read.size(), 3000);
        const QStringList expected{"in_progress", "scheduled", "scheduled"};
        for (int i = 0; i < read.size(); ++i) {
            QVERIFY2(read[i].id == QString::number(i) && read[i].status == expected[i % 3],
                     qPrintable(QStringLiteral("maintenance %1 reads %2").arg(i).arg(read[i].status)));
        }
    }

    // Without a start the status member is read as text, so a number is refused here, while the
    // last status row shows it is ignored once a start exists.
    void numericStatusWithoutStartIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<Maintenance>(json(R"({"id":"m","title":"t","status":5})")));
    }

    // The start 13:00 lies ahead of 12:00, so the record reads as scheduled; moving the clock to
    // 14:00 afterwards does not change it, so status is computed once during decoding and not on
    // access.
    void statusIsFixedWhenRead()
    {
        const Maintenance read = decodeJson<Maintenance>(QJsonObject{{"id", "m"}, {"title", "t"}, {"start_at", at("+1h")}});
        Clock::setFixed(fixedNow.addSecs(7200));
        QCOMPARE(read.status, QStringLiteral("scheduled"));
    }

    // The text is split on commas, empty pieces are dropped and no piece is trimmed. An empty text
    // or null gives an absent list, while "," gives a present but empty list.
    void componentIds_data()
    {
        QTest::addColumn<QJsonValue>("member");
        QTest::addColumn<std::optional<QStringList>>("ids");
        QTest::newRow("empty pieces are dropped") << QJsonValue("a,b,,c") << std::optional<QStringList>(QStringList{"a", "b", "c"});
        QTest::newRow("pieces are not trimmed") << QJsonValue("a, b") << std::optional<QStringList>(QStringList{"a", " b"});
        QTest::newRow("one comma is an empty list, present") << QJsonValue(",") << std::optional<QStringList>(QStringList{});
        QTest::newRow("an empty text is absent") << QJsonValue("") << std::optional<QStringList>();
        QTest::newRow("null is absent") << QJsonValue(QJsonValue::Null) << std::optional<QStringList>();
    }
    void componentIds()
    {
        QFETCH(QJsonValue, member);
        QFETCH(std::optional<QStringList>, ids);
        const Maintenance m = decodeJson<Maintenance>(QJsonObject{{"id", "m"}, {"title", "t"}, {"affected_components", member}});
        QCOMPARE(m.componentIds, ids);
    }

    // affected_components is only accepted as comma-joined text; a JSON list of ids makes the
    // whole list decode throw.
    void componentIdsAsAListAreRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<QList<Maintenance>>(json(R"([{"id":"m","title":"t","affected_components":["a"]}])")));
    }

    // Integral numbers become their decimal text, 17.0 included. 9223372036854775807 must survive
    // exactly, which a conversion through double would not allow. Texts are kept as sent, spaces
    // and leading zero included. An empty text column marks a row that must be refused.
    void identifier_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("text"); // empty: unreadable
        QTest::newRow("a number reads as its decimal text") << QJsonValue(17) << "17";
        QTest::newRow("a negative number keeps its sign") << QJsonValue(-3) << "-3";
        QTest::newRow("an integral number with a fraction part reads") << json("[17.0]").toArray().at(0) << "17";
        QTest::newRow("the largest 64-bit number is exact") << json("[9223372036854775807]").toArray().at(0) << "9223372036854775807";
        QTest::newRow("a text reads unchanged") << QJsonValue(" 017 ") << " 017 ";
        QTest::newRow("a fraction is refused") << QJsonValue(17.5) << "";
        QTest::newRow("a flag is refused") << QJsonValue(true) << "";
        QTest::newRow("null is refused") << QJsonValue(QJsonValue::Null) << "";
    }
    // The QVERIFY after QCOMPARE catches a decode that succeeds with an empty id on a row that
    // expects a refusal, since QCOMPARE alone would pass when both texts are empty.
    void identifier()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, text);
        try {
            QCOMPARE(decodeJson<Maintenance>(QJsonObject{{"id", id}, {"title", "t"}}).id, text);
            QVERIFY(!text.isEmpty());
        } catch (const DecodingError& error) {
            QVERIFY2(text.isEmpty(), qPrintable(error.description()));
            // The text reading's error is the one reported.
            QVERIFY(error.message().contains(QStringLiteral("a text")));
        }
    }

    // The start of 13:00 is ahead of the fixed 12:00, so the service's "ignored" status gives way
    // to scheduled. start_at fills scheduledFor, end_at fills completedAt, and the comma text
    // becomes two ids.
    void readsEveryField()
    {
        const Maintenance m = decodeJson<Maintenance>(json(R"({"id":"m1","title":"DB","message":"Upgrade",)"
                                                           R"("start_at":"2025-03-01T13:00:00Z","started_at":"2025-03-01T13:05:00Z",)"
                                                           R"("end_at":"2025-03-01T14:00:00Z","created_at":"2025-02-01T00:00:00Z",)"
                                                           R"("updated_at":"2025-02-02T00:00:00Z","affected_components":"c1,c2",)"
                                                           R"("status_page_id":"p1","status":"ignored"})"));
        Maintenance expected;
        expected.id = QStringLiteral("m1");
        expected.title = QStringLiteral("DB");
        expected.message = QStringLiteral("Upgrade");
        expected.status = QStringLiteral("scheduled");
        expected.scheduledFor = utc("2025-03-01T13:00:00Z");
        expected.startedAt = utc("2025-03-01T13:05:00Z");
        expected.completedAt = utc("2025-03-01T14:00:00Z");
        expected.createdAt = utc("2025-02-01T00:00:00Z");
        expected.updatedAt = utc("2025-02-02T00:00:00Z");
        expected.componentIds = QStringList{"c1", "c2"};
        expected.statusPageId = QStringLiteral("p1");
        QCOMPARE(m, expected);
    }
};

QTEST_GUILESS_MAIN(MaintenanceRecordTest)
#include "MaintenanceTest.moc"
