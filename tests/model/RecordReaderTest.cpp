/*
 * Checks the JSON reading layer with Qt Test data-driven slots: each `_data` slot fills a table of
 * rows, QTest runs the matching slot once per row, and that slot fetches the columns with QFETCH.
 * The rows cover snake-case key conversion, strict service-date parsing and UTC writing, the
 * 64-bit integer range, strict JSON types, duplicate and differently spelled members, and the path
 * and text a DecodingError carries. Records are read in one of two ways: through RecordReader over
 * a parsed fixture with the shared empty root path, or through decodeJson and decodeDataMember
 * into model types. Failure cases call the reader inside try and use QFAIL when nothing is thrown.
 * They then inspect the caught error's kind, path or description.
 */
#include "JsonFixture.h"

#include "DecodingError.h"
#include "KeyConversion.h"
#include "RecordReader.h"
#include "ServiceDate.h"
#include "ComponentGroup.h"
#include "MonitorMetricsResponse.h"
#include "StatusPage.h"

#include <QTest>

// Registers the error kind and the two optional types with the meta-type system, so
// QTest::addColumn and QFETCH can carry them in data tables.
Q_DECLARE_METATYPE(DecodingError::Kind)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class ReadingLayerTest : public QObject
{
    Q_OBJECT

    const CodingPath root;

private slots:
    // Each row pairs a wire key with the member name KeyConversion::fromSnakeCase must return. A
    // key is lower-cased first only when it contains an underscore, which is why STATUS stays as
    // it is. Leading and trailing underscore runs are kept around the converted middle, and empty
    // segments between underscores disappear.
    void keyConversion_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("member");
        QTest::newRow("snake words become camel case") << "status_page_id" << "statusPageId";
        QTest::newRow("upper-case snake words are lower-cased first") << "STATUS_PAGE_ID" << "statusPageId";
        QTest::newRow("a later word is capitalised, not kept") << "user_ID" << "userId";
        QTest::newRow("camel case without underscores stays") << "createdAt" << "createdAt";
        QTest::newRow("a single upper-case word stays") << "STATUS" << "STATUS";
        // Trace: a__b splits into a, an empty segment and b. The empty segment adds nothing and b
        // is capitalised, giving aB.
        QTest::newRow("empty segments are dropped") << "a__b" << "aB";
        QTest::newRow("leading underscores stay") << "_id" << "_id";
        QTest::newRow("trailing underscores stay") << "id_" << "id_";
        // Trace: the two leading and two trailing underscores are set aside, created_at becomes
        // createdAt, and the runs are put back on either side.
        QTest::newRow("underscore runs at both ends stay around the converted middle") << "__created_at__" << "__createdAt__";
        QTest::newRow("only underscores stay") << "___" << "___";
        QTest::newRow("empty key stays") << "" << "";
        QTest::newRow("digit keys stay") << "24h" << "24h";
        // Casing follows Unicode rather than ASCII alone: ÉTAT lower-cases to état, and ÉTÉ is
        // capitalised to Été.
        QTest::newRow("non-ASCII words are cased too") << QString::fromUtf8("ÉTAT_ÉTÉ") << QString::fromUtf8("étatÉté");
    }
    void keyConversion()
    {
        QFETCH(QString, wire);
        QFETCH(QString, member);
        QCOMPARE(KeyConversion::fromSnakeCase(wire), member);
    }

    // Accepted texts are ISO 8601 date-times with seconds and either Z or a ±hh:mm zone. Each row
    // gives the UTC instant expected once the offset is removed and the fraction is cut to
    // milliseconds.
    void datesAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        QTest::newRow("whole seconds in UTC") << "2025-03-01T14:30:00Z" << utc("2025-03-01T14:30:00Z");
        QTest::newRow("milliseconds are kept") << "2025-03-01T14:30:00.123Z" << utc("2025-03-01T14:30:00.123Z");
        // A single fraction digit counts as tenths: .5 reads as 500 ms, not 5 ms.
        QTest::newRow("one fraction digit is tenths") << "2025-03-01T14:30:00.5Z" << utc("2025-03-01T14:30:00.500Z");
        // Only the first three fraction digits count: .123456 reads as 123 ms.
        QTest::newRow("digits past milliseconds are dropped") << "2025-03-01T14:30:00.123456Z" << utc("2025-03-01T14:30:00.123Z");
        // UTC equals local time minus the offset: 14:30 at +02:00 is 12:30Z.
        QTest::newRow("a positive offset is subtracted") << "2025-03-01T14:30:00+02:00" << utc("2025-03-01T12:30:00Z");
        // Adding 1h30 to 23:30 gives 01:00, so the day rolls over to 2 March as well.
        QTest::newRow("a negative offset is added") << "2025-03-01T23:30:00-01:30" << utc("2025-03-02T01:00:00Z");
        QTest::newRow("fraction with an offset") << "2025-03-01T14:30:00.250+01:00" << utc("2025-03-01T13:30:00.250Z");
        QTest::newRow("leap day of a leap year") << "2024-02-29T00:00:00Z" << utc("2024-02-29T00:00:00Z");
        QTest::newRow("leap day of a 400th year") << "2000-02-29T23:59:59Z" << utc("2000-02-29T23:59:59Z");
        // Subtracting one hour from 00:30 on 1 January moves back into the previous year, 23:30 on
        // 31 December.
        QTest::newRow("an offset crossing the year") << "2025-01-01T00:30:00+01:00" << utc("2024-12-31T23:30:00Z");
        // +23:59 is the widest offset accepted: 23:59 minus 23:59 gives midnight of the same day.
        QTest::newRow("the widest offset") << "2025-03-01T23:59:00+23:59" << utc("2025-03-01T00:00:00Z");
        // A time before the epoch keeps its half-second fraction inside the second 23:59:59.
        QTest::newRow("before the epoch") << "1969-12-31T23:59:59.500Z" << utc("1969-12-31T23:59:59.500Z");
    }
    void datesAccepted()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        // The path is only used for errors; successful reads do not depend on it.
        const QDateTime read = decodeJson<QDateTime>(QJsonValue(text), CodingPath(QStringLiteral("created_at")));
        QCOMPARE(read, instant);
        // The spec is checked as well as the instant, because QDateTime equality compares instants
        // and would also pass for a local-time value.
        QCOMPARE(read.timeSpec(), Qt::UTC);
    }

    // Each row breaks one rule of the accepted form. The breaks are a missing part, a lower-case
    // separator, a field out of range, a calendar date that does not exist, a malformed offset, or
    // stray or non-ASCII characters.
    void datesRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a date alone") << "2025-03-01";
        QTest::newRow("a space for the T") << "2025-03-01 14:30:00";
        QTest::newRow("no zone") << "2025-03-01T14:30:00";
        QTest::newRow("no seconds") << "2025-03-01T14:30Z";
        QTest::newRow("offset without colon") << "2025-03-01T14:30:00+0200";
        QTest::newRow("offset hours only") << "2025-03-01T14:30:00+02";
        QTest::newRow("lower-case t") << "2025-03-01t14:30:00Z";
        QTest::newRow("lower-case z") << "2025-03-01T14:30:00z";
        QTest::newRow("hour 24") << "2025-03-01T24:00:00Z";
        QTest::newRow("second 60") << "2025-03-01T14:30:60Z";
        // February never has 30 days, so the day check must depend on the month.
        QTest::newRow("30 February") << "2025-02-30T14:30:00Z";
        QTest::newRow("29 February of a common year") << "2023-02-29T14:30:00Z";
        // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 in the
        // accepted rows.
        QTest::newRow("29 February of a century year") << "1900-02-29T14:30:00Z";
        QTest::newRow("31 April") << "2025-04-31T14:30:00Z";
        QTest::newRow("month 13") << "2025-13-01T14:30:00Z";
        QTest::newRow("minute 60") << "2025-03-01T14:60:00Z";
        QTest::newRow("offset minutes 60") << "2025-03-01T14:30:00+01:60";
        // Offsets stop at 23:59, so hour 24 is refused like hour 99.
        QTest::newRow("offset hour 24") << "2025-03-01T14:30:00+24:00";
        QTest::newRow("offset hour 99") << "2025-03-01T14:30:00-99:00";
        QTest::newRow("a dot without digits") << "2025-03-01T14:30:00.Z";
        QTest::newRow("trailing text") << "2025-03-01T14:30:00Zjunk";
        QTest::newRow("leading blank") << " 2025-03-01T14:30:00Z";
        // The first character is a fullwidth digit; the test expects only ASCII digits to be read.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("２025-03-01T14:30:00Z");
        QTest::newRow("empty text") << "";
    }
    void datesRefused()
    {
        QFETCH(QString, text);
        try {
            // A nested path is passed in, so the final check shows it reaches the error unchanged.
            decodeJson<QDateTime>(QJsonValue(text), CodingPath(QStringLiteral("data[2].created_at")));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
            // The message quotes the refused text exactly, including an empty one or one starting
            // with a blank.
            QCOMPARE(error.message(), QStringLiteral("Cannot decode date: ") + text);
            // The user reads the text alone; where it stood stays with the code.
            QCOMPARE(error.description(), QStringLiteral("Cannot decode date: ") + text);
            QCOMPARE(error.path().toString(), QStringLiteral("data[2].created_at"));
        }
    }

    // A date must be a JSON string. The kind tells another JSON type (TypeMismatch) apart from
    // null (ValueNotFound).
    void dateOfWrongJsonType_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::newRow("a number is a type mismatch") << QJsonValue(1740839400) << DecodingError::Kind::TypeMismatch;
        QTest::newRow("null is a missing value") << QJsonValue(QJsonValue::Null) << DecodingError::Kind::ValueNotFound;
    }
    void dateOfWrongJsonType()
    {
        QFETCH(QJsonValue, value);
        QFETCH(DecodingError::Kind, kind);
        try {
            // Called with the value alone, without a path argument.
            decodeJson<QDateTime>(value);
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), kind);
        }
    }

    // Writing cuts the milliseconds rather than rounding: .987 does not carry over into second 01.
    // Writing also converts any zone to UTC, so 16:30 at +02:00 gives 14:30:00Z.
    void datesWrittenInUtcWholeSeconds()
    {
        QCOMPARE(encodeServiceDate(utc("2025-03-01T14:30:00.987Z")), QStringLiteral("2025-03-01T14:30:00Z"));
        const QDateTime withOffset = QDateTime::fromString(QStringLiteral("2025-03-01T16:30:00+02:00"), Qt::ISODate);
        QCOMPARE(encodeServiceDate(withOffset), QStringLiteral("2025-03-01T14:30:00Z"));
        // toLocalTime keeps the same instant, so the written text must not depend on the machine's
        // time zone.
        QCOMPARE(encodeServiceDate(withOffset.toLocalTime()), QStringLiteral("2025-03-01T14:30:00Z"));
    }

    // Each row sets which JSON numbers requiredInteger takes. Integral values in the signed 64-bit
    // range are read exactly, whether written plainly or in fraction or exponent form. Fractions,
    // values outside the range, strings and booleans fail with TypeMismatch, and in those rows
    // expected is unused.
    void integers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("plain integer") << R"({"n": 17})" << true << qint64(17);
        QTest::newRow("integral value with a fraction part") << R"({"n": 17.0})" << true << qint64(17);
        // 1e2 is integral in value, so exponent form alone is no reason to refuse it.
        QTest::newRow("exponent form of an integer") << R"({"n": 1e2})" << true << qint64(100);
        QTest::newRow("largest signed 64-bit value is exact") << R"({"n": 9223372036854775807})" << true
                                                              << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest signed 64-bit value is exact") << R"({"n": -9223372036854775808})" << true
                                                               << std::numeric_limits<qint64>::min();
        QTest::newRow("a fraction is refused") << R"({"n": 17.5})" << false << qint64(0);
        QTest::newRow("2^63 is out of range") << R"({"n": 9223372036854775808})" << false << qint64(0);
        QTest::newRow("1e20 is out of range") << R"({"n": 1e20})" << false << qint64(0);
        QTest::newRow("the text of a number is refused") << R"({"n": "17"})" << false << qint64(0);
        QTest::newRow("a flag is refused") << R"({"n": true})" << false << qint64(0);
        // 2^53 + 1 = 9007199254740993 has no exact double, so the reader must keep the literal's
        // integer precision rather than convert it through a double.
        QTest::newRow("2^53 + 1 is exact, not rounded through a double") << R"({"n": 9007199254740993})" << true
                                                                         << qint64(9007199254740993);
        QTest::newRow("the largest unsigned 64-bit value is out of range") << R"({"n": 18446744073709551615})" << false
                                                                           << qint64(0);
        // 9.2e18 is below 2^63 ≈ 9.223e18 and integral, so it converts even though it is written
        // as a double.
        QTest::newRow("an integral double just below 2^63 is in range") << R"({"n": 9.2e18})" << true
                                                                       << qint64(9200000000000000000);
        // As a double this literal is exactly 2^63, one past the largest qint64, so it is refused.
        QTest::newRow("2^63 written as a double is out of range") << R"({"n": 9.223372036854775808e18})" << false
                                                                 << qint64(0);
        // -2^63 is exactly representable as a double and is the qint64 minimum, so it is accepted.
        QTest::newRow("-2^63 written as a double is in range") << R"({"n": -9.223372036854775808e18})" << true
                                                              << std::numeric_limits<qint64>::min();
        // -0.0 compares equal to zero and reads as 0.
        QTest::newRow("negative zero is zero") << R"({"n": -0.0})" << true << qint64(0);
    }
    void integers()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, accepted);
        QFETCH(qint64, expected);
        // Every row builds its reader on the shared empty root path.
        const RecordReader r(parsed(fixture.toUtf8()), root);
        try {
            QCOMPARE(r.requiredInteger(u"n"), expected);
            // Reached only when nothing was thrown, so a row marked as refused fails here.
            QVERIFY(accepted);
        } catch (const DecodingError& error) {
            // The description becomes the failure message, which shows why a row marked as
            // accepted was refused.
            QVERIFY2(!accepted, qPrintable(error.description()));
            QCOMPARE(error.kind(), DecodingError::Kind::TypeMismatch);
        }
    }

    // Values the integer reader refuses still read as doubles. 2^64 - 1 rounds the same way on
    // both sides, -2^63 is exact, and 5e-324 is the smallest positive subnormal double.
    void numbersAtTheEdgesReadAsDoubles()
    {
        const RecordReader r(parsed(R"({"big": 18446744073709551615, "min": -9223372036854775808, "tiny": 5e-324})"), root);
        QCOMPARE(r.requiredDouble(u"big"), 18446744073709551615.0);
        QCOMPARE(r.requiredDouble(u"min"), -9223372036854775808.0);
        QCOMPARE(r.requiredDouble(u"tiny"), 5e-324);
        // The integer reader tells the caller why: a number, but not a 64-bit integer.
        try {
            r.requiredInteger(u"big");
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            // The description ends with the path in parentheses; here that is the bare key,
            // because the reader sits at the root.
            QCOMPARE(error.description(),
                     QStringLiteral("Expected an integer but found a number that is not a 64-bit integer. (at big)"));
        }
    }

    // No coercion between JSON types: each accessor expects its own type. An optional reader still
    // refuses a present value of the wrong type. Absence and null fail differently, as KeyNotFound
    // and ValueNotFound.
    void strictTypes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::newRow("a number is never a text") << R"({"v": 1})" << "string" << DecodingError::Kind::TypeMismatch;
        QTest::newRow("a flag is never a text") << R"({"v": false})" << "string" << DecodingError::Kind::TypeMismatch;
        QTest::newRow("a text is never a number") << R"({"v": "1.5"})" << "double" << DecodingError::Kind::TypeMismatch;
        QTest::newRow("a flag is never a number") << R"({"v": true})" << "double" << DecodingError::Kind::TypeMismatch;
        QTest::newRow("a number is never a flag") << R"({"v": 0})" << "bool" << DecodingError::Kind::TypeMismatch;
        QTest::newRow("required absent is key not found") << R"({})" << "string" << DecodingError::Kind::KeyNotFound;
        QTest::newRow("required null is value not found") << R"({"v": null})" << "string" << DecodingError::Kind::ValueNotFound;
        QTest::newRow("optional of wrong type fails too") << R"({"v": 3})" << "optionalString" << DecodingError::Kind::TypeMismatch;
    }
    void strictTypes()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reading);
        QFETCH(DecodingError::Kind, kind);
        const RecordReader r(parsed(fixture.toUtf8()), root);
        try {
            // The reading column picks the accessor; any value other than the three listed falls
            // through to optionalString.
            if (reading == u"string")
                r.requiredString(u"v");
            else if (reading == u"double")
                r.requiredDouble(u"v");
            else if (reading == u"bool")
                r.requiredBool(u"v");
            else
                r.optionalString(u"v");
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), kind);
        }
    }

    // Optional readers return nullopt both for a null member and for a missing one, and this holds
    // for strings, integers and dates alike.
    void optionalAbsentAndNullReadAsAbsent()
    {
        const RecordReader r(parsed(R"({"a": null})"), root);
        QCOMPARE(r.optionalString(u"a"), std::nullopt);
        QCOMPARE(r.optionalString(u"b"), std::nullopt);
        QCOMPARE(r.optionalInteger(u"a"), std::nullopt);
        QCOMPARE(r.optionalDate(u"a"), std::nullopt);
    }

    // A camel-case member name matches any wire key that converts to it, whether sent as snake
    // case, camel case or upper snake case.
    void membersMatchInEitherSpelling()
    {
        QCOMPARE(RecordReader(parsed(R"({"created_at": "x"})"), root).requiredString(u"createdAt"), QStringLiteral("x"));
        QCOMPARE(RecordReader(parsed(R"({"createdAt": "x"})"), root).requiredString(u"createdAt"), QStringLiteral("x"));
        QCOMPARE(RecordReader(parsed(R"({"CREATED_AT": "x"})"), root).requiredString(u"createdAt"), QStringLiteral("x"));
        // A single upper-case word is not lower-cased, so it does not match.
        QCOMPARE(RecordReader(parsed(R"({"STATUS": "x"})"), root).optionalString(u"status"), std::nullopt);
    }

    // When several wire keys convert to the same member, the one appearing last in the text wins,
    // whatever its spelling. Earlier keys are not read, so a bad earlier value raises no error and
    // a later null hides an earlier value.
    void duplicateMembers_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("slug");
        QTest::addColumn<std::optional<QDateTime>>("createdAt");
        const auto jan = std::optional<QDateTime>(utc("2025-01-01T00:00:00Z"));
        const auto feb = std::optional<QDateTime>(utc("2025-02-01T00:00:00Z"));
        QTest::newRow("a key sent twice: the later value wins")
            << QByteArray(R"({"id":"p","name":"first","name":"second"})") << "second" << std::optional<QString>()
            << std::optional<QDateTime>();
        // Only the last name is read, so the earlier 5 causes no type error.
        QTest::newRow("an unreadable earlier value is not read at all")
            << QByteArray(R"({"id":"p","name":5,"name":"ok"})") << "ok" << std::optional<QString>()
            << std::optional<QDateTime>();
        QTest::newRow("a later null hides an earlier value")
            << QByteArray(R"({"id":"p","name":"n","slug":"s","slug":null})") << "n" << std::optional<QString>()
            << std::optional<QDateTime>();
        // created_at and createdAt convert to the same member, so the position in the text decides
        // which value is used, not the spelling.
        QTest::newRow("snake case then camel case: the camel case wins")
            << QByteArray(R"({"id":"p","name":"n","created_at":"2025-01-01T00:00:00Z","createdAt":"2025-02-01T00:00:00Z"})")
            << "n" << std::optional<QString>() << feb;
        QTest::newRow("camel case then snake case: the snake case wins")
            << QByteArray(R"({"id":"p","name":"n","createdAt":"2025-02-01T00:00:00Z","created_at":"2025-01-01T00:00:00Z"})")
            << "n" << std::optional<QString>() << jan;
        // CREATED_AT contains an underscore, so it is lower-cased and converts to createdAt. As
        // the later key it replaces February with January.
        QTest::newRow("an unusual spelling after the usual one wins")
            << QByteArray(R"({"id":"p","name":"n","created_at":"2025-02-01T00:00:00Z","CREATED_AT":"2025-01-01T00:00:00Z"})")
            << "n" << std::optional<QString>() << jan;
        // Created_At also converts to createdAt, and the later created_at wins with January. SLUG
        // has no underscore and stays as it is, so it never matches slug; the plain slug supplies
        // s.
        QTest::newRow("the usual spelling after an unusual one wins")
            << QByteArray(R"({"id":"p","name":"n","Created_At":"2025-02-01T00:00:00Z","created_at":"2025-01-01T00:00:00Z","SLUG":"x","slug":"s"})")
            << "n" << std::optional<QString>("s") << jan;
    }
    void duplicateMembers()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, slug);
        QFETCH(std::optional<QDateTime>, createdAt);
        // Every fixture carries id and name, so the rows differ only in their duplicated members.
        const StatusPage page = decodeJson<StatusPage>(parsed(fixture));
        QCOMPARE(page.name, name);
        QCOMPARE(page.slug, slug);
        QCOMPARE(page.createdAt, createdAt);
    }

    void duplicateMembersOutsideRecords()
    {
        // The wrapper's "data" and a map's keys follow the same rule.
        QCOMPARE(decodeDataMember<QList<StatusPage>>(parsed(R"({"data":[],"data":[{"id":"p","name":"n"}]})")).size(), 1);
        QCOMPARE(decodeDataMember<QList<StatusPage>>(parsed(R"({"data":[{"id":"p","name":"n"}],"data":[]})")).size(), 0);
        // Map keys are matched as given: mon_a appears twice, only one entry remains, and it holds
        // the later avg_ms of 2.
        const auto metrics = decodeJson<MonitorMetricsResponse>(
            parsed(R"({"metrics":{"mon_a":{"avg_ms":1},"mon_a":{"avg_ms":2}}})")).metrics;
        QCOMPARE(metrics.size(), 1);
        QCOMPARE(metrics.value(QStringLiteral("mon_a")).avgMs, 2.0);
    }

    // The later spelling holds the bad value, so the path names CREATED_AT as sent, not the member
    // name createdAt.
    void errorsNameTheLaterOfTwoMembers()
    {
        try {
            decodeJson<StatusPage>(parsed(R"({"id":"p","name":"n","createdAt":"2025-01-01T00:00:00Z","CREATED_AT":5})"),
                                   CodingPath(QStringLiteral("data")));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::TypeMismatch);
            QCOMPARE(error.path().toString(), QStringLiteral("data.CREATED_AT"));
        }
    }

    // Records nested in a list convert their own keys. The test expects MONITOR_STATE to supply
    // status and component_Group_ID to supply groupId.
    void nestedRecordsConvertTheirOwnKeys()
    {
        const ComponentGroup group = decodeJson<ComponentGroup>(parsed(
            R"({"id":"g","name":"G","components":[{"id":"c","name":"n","MONITOR_STATE":"up","component_Group_ID":"g2"}]})"));
        QVERIFY(group.components.has_value());
        QCOMPARE(group.components->at(0).status, QStringLiteral("up"));
        QCOMPARE(group.components->at(0).groupId, QStringLiteral("g2"));
    }

    // Path segments build up through the list index, the nested key and the inner index, and the
    // failing key keeps the spelling it was sent in.
    void nestedErrorsNameTheKeyAsSent()
    {
        try {
            decodeJson<QList<ComponentGroup>>(
                parsed(R"([{"id":"g","name":"G","components":[{"id":"c","name":"n"},{"id":"d","name":"n","Component_Group_ID":5}]}])"),
                CodingPath(QStringLiteral("data")));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.path().toString(), QStringLiteral("data[0].components[1].Component_Group_ID"));
        }
    }

    // Escapes are decoded into the text and a surrogate pair joins into one code point. Raw UTF-8
    // of two, three and four bytes reads as it is. An escaped NUL stays in the string rather than
    // ending it.
    void textsWithEscapesAndNonAscii_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QString>("name");
        QTest::newRow("escaped quote, backslash, slash and controls")
            << QByteArray("{\"id\":\"p\",\"name\":\"a \\\"b\\\" \\\\ \\/ \\t\\n\\r\\b\\f\"}") << QStringLiteral("a \"b\" \\ / \t\n\r\b\f");
        QTest::newRow("escaped code points, a surrogate pair among them")
            << QByteArray("{\"id\":\"p\",\"name\":\"\\u00e9\\u65e5\\ud83d\\ude00\"}") << QString::fromUtf8("é日😀");
        QTest::newRow("raw UTF-8 of two, three and four bytes")
            << QByteArray(R"({"id":"p","name":"é 日本 😀"})") << QString::fromUtf8("é 日本 😀");
        QTest::newRow("an escaped NUL stays in the text")
            << QByteArray("{\"id\":\"p\",\"name\":\"a\\u0000b\"}") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QTest::newRow("an escaped key matches like the plain one")
            << QByteArray("{\"id\":\"p\",\"na\\u006de\":\"x\"}") << QStringLiteral("x");
    }
    void textsWithEscapesAndNonAscii()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QString, name);
        QCOMPARE(decodeJson<StatusPage>(parsed(fixture)).name, name);
    }

    // A key that converts to a member StatusPage lacks is ignored, even though its value is a
    // number. Read through RecordReader, pathFor reports the key as sent, not the converted name.
    void nonAsciiKeysKeepTheirSpellingInErrors()
    {
        QCOMPARE(decodeJson<StatusPage>(parsed(R"({"id":"p","ÉTAT_ÉTÉ":1,"name":"n"})")).name, QStringLiteral("n"));
        const RecordReader r(parsed(R"({"ÉTAT_ÉTÉ":"x"})"), root);
        QCOMPARE(r.requiredString(QString::fromUtf8("étatÉté")), QStringLiteral("x"));
        QCOMPARE(r.pathFor(QString::fromUtf8("étatÉté")).toString(), QString::fromUtf8("ÉTAT_ÉTÉ"));
    }

    // Builds at least 1 MiB of wire text. Every 64th piece is an escaped newline plus an escaped
    // é, and the rest are ab followed by a raw two-byte é. The full decoded text is expected back
    // with nothing cut.
    void aMebibyteTextReadsWhole()
    {
        QString expected;
        QByteArray text;
        for (int i = 0; text.size() < (1 << 20); ++i) {
            text += i % 64 == 0 ? QByteArray("\\n\\u00e9") : QByteArray("ab\xc3\xa9");
            expected += i % 64 == 0 ? QString::fromUtf8("\né") : QString::fromUtf8("abé");
        }
        const StatusPage page = decodeJson<StatusPage>(parsed(R"({"id":"p","name":")" + text + R"("})"));
        // Comparing sizes first makes a length mismatch show plainly before the long text
        // comparison.
        QCOMPARE(page.name.size(), expected.size());
        QCOMPARE(page.name, expected);
    }

    void nestedValuesAreNotConvertedAhead()
    {
        // Map keys are data: a nested object's member names are converted only when that
        // object is itself read as a record.
        const RecordReader r(parsed(R"({"the_map": {"mon_a": 1}})"), root);
        // value hands back the nested value unconverted: mon_a is still there and no monA appears.
        QVERIFY(!r.value(u"theMap").member("mon_a").isUndefined());
        QVERIFY(r.value(u"theMap").member("monA").isUndefined());
    }

    // The error for the second element names its index and the wire key. The description states
    // the expected and the found type before the path.
    void errorsNameThePathWithTheWireKey()
    {
        try {
            decodeJson<QList<StatusPage>>(json(R"([{"id":"a","name":"A"},{"id":"b","name":"B","created_at":5}])"),
                                          CodingPath(QStringLiteral("data")));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.path().toString(), QStringLiteral("data[1].created_at"));
            QCOMPARE(error.description(),
                     QStringLiteral("Expected a date text but found a number. (at data[1].created_at)"));
        }
    }

    // An absent member has no wire spelling, so the path and message use the snake-case form of
    // the requested name: createdAt becomes created_at.
    void absentMemberIsNamedInSnakeCase()
    {
        try {
            const CodingPath element(QStringLiteral("data[3]"));
            RecordReader(parsed(R"({})"), element).requiredDate(u"createdAt");
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::KeyNotFound);
            QCOMPARE(error.path().toString(), QStringLiteral("data[3].created_at"));
            QCOMPARE(error.description(), QStringLiteral("No value for the key \"created_at\". (at data[3].created_at)"));
        }
    }

    // A record must be a JSON object: a list or a text is a type mismatch, while null is a missing
    // value.
    void recordMustBeAnObject_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::newRow("a list is a type mismatch") << QJsonValue(QJsonArray{}) << DecodingError::Kind::TypeMismatch;
        QTest::newRow("a text is a type mismatch") << QJsonValue(QStringLiteral("x")) << DecodingError::Kind::TypeMismatch;
        QTest::newRow("null is a missing value") << QJsonValue(QJsonValue::Null) << DecodingError::Kind::ValueNotFound;
    }
    void recordMustBeAnObject()
    {
        QFETCH(QJsonValue, value);
        QFETCH(DecodingError::Kind, kind);
        try {
            decodeJson<StatusPage>(value);
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), kind);
        }
    }

    // One bad element, id given as the number 2, fails the whole list instead of being skipped. An
    // empty list decodes to zero pages.
    void listIsReadAsAWhole()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<QList<StatusPage>>(json(R"([{"id":"a","name":"A"},{"id":2,"name":"B"}])")));
        QCOMPARE(decodeJson<QList<StatusPage>>(json(R"([])")).size(), 0);
    }

    // decodeDataMember reads the value under data and ignores siblings such as meta. A missing
    // data is KeyNotFound, and a null data is ValueNotFound with the path data. A top level that
    // is not an object is TypeMismatch.
    void dataMemberReading()
    {
        QCOMPARE(decodeDataMember<QList<StatusPage>>(json(R"({"data": [{"id":"a","name":"A"}], "meta": 1})")).size(), 1);
        try {
            decodeDataMember<QList<StatusPage>>(json(R"({"items": []})"));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::KeyNotFound);
        }
        try {
            decodeDataMember<StatusPage>(json(R"({"data": null})"));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::ValueNotFound);
            QCOMPARE(error.path().toString(), QStringLiteral("data"));
        }
        try {
            decodeDataMember<QList<StatusPage>>(json(R"([])"));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            QCOMPARE(error.kind(), DecodingError::Kind::TypeMismatch);
        }
    }

    // Expects a path built with borrowingIndex and borrowingKey, once assigned to stored, to still
    // print every segment after element has gone out of scope.
    void borrowedPathsAreCopiedWhole()
    {
        const CodingPath data(QStringLiteral("data"));
        const QString key = QStringLiteral("created_at");
        CodingPath stored;
        {
            const CodingPath element = data.borrowingIndex(3);
            stored = element.borrowingKey(key);
        }
        QCOMPARE(stored.toString(), QStringLiteral("data[3].created_at"));
        // From an empty path an index prints with no leading dot, and a key prints bare.
        QCOMPARE(CodingPath().borrowingIndex(0).borrowingKey(u"id").toString(), QStringLiteral("[0].id"));
        QCOMPARE(CodingPath().borrowingKey(u"id").toString(), QStringLiteral("id"));
    }

    void errorTextIsWhatReturns()
    {
        const DecodingError error = DecodingError::dataCorrupted(CodingPath(QStringLiteral("x")), QStringLiteral("Bad."));
        // what() returns the description in UTF-8, so code that reads what() sees the same text as
        // description().
        QCOMPARE(QString::fromUtf8(error.what()), error.description());
    }
};

// Runs the tests without a GUI application. The moc include adds the meta-object code for the
// Q_OBJECT class defined in this source.
QTEST_GUILESS_MAIN(ReadingLayerTest)
#include "RecordReaderTest.moc"
