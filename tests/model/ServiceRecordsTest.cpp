/*
 * Checks how decodeJson and decodeDataMember turn JSON fixtures into the service's smaller
 * records, and which inputs they refuse. Each slot builds a JSON value with json(), decodes it to
 * one record type, then either compares the result with a hand-built record or expects a
 * DecodingError. The data-driven slots feed their rows through QFETCH. Together they pin the
 * rules: envelope members match in snake or camel case, absent or null optional members read as
 * nullopt, and a member of the wrong JSON type refuses the whole record.
 */
#include "JsonFixture.h"

#include "EmptyResponse.h"
#include "IncidentStatesEnvelope.h"
#include "OnCallStatus.h"
#include "OverallStatusDTO.h"
#include "RecordReader.h"
#include "StatusPageAnalytics.h"
#include "StatusPagesStatusEnvelope.h"
#include "SubscriberCount.h"
#include "Team.h"
#include "TeamMembership.h"

#include <QTest>

// Lets the enum serve as a QTest data column and a QFETCH type in overallCodes.
Q_DECLARE_METATYPE(StatusPage::StatusPageStatus)

// The summary, incident states, empty answers, teams, analytics, subscribers, on-call status.
class ServiceRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Both fixtures decode to the same row, so the envelope accepts its list under status_pages or
    // statusPages. The summary code major-outage then maps to the page status down.
    void summaryReadsInEitherSpelling()
    {
        for (const char* fixture : {R"({"status_pages":[{"id":"p","name":"P","status":{"code":"major-outage","label":"Major"}}]})",
                                    R"({"statusPages":[{"id":"p","name":"P","status":{"code":"major-outage","label":"Major"}}]})"}) {
            const auto rows = decodeJson<StatusPagesStatusEnvelope>(json(fixture)).statusPages;
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0], (PageStatusEntry{"p", "P", {"major-outage", "Major"}}));
            QCOMPARE(pageStatusForOverallCode(rows[0].status.code), StatusPage::StatusPageStatus::down);
        }
        // An empty list decodes to an empty list and does not throw.
        QVERIFY(decodeJson<StatusPagesStatusEnvelope>(json(R"({"status_pages":[]})")).statusPages.isEmpty());
    }

    // summaryRefused places each row inside a status_pages list, and every row must make the whole
    // envelope throw. The status must be an object with both code and label, the name is required,
    // and the id must be text.
    void summaryRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("a status given as a plain text") << R"({"id":"p","name":"P","status":"operational"})";
        QTest::newRow("a status without label") << R"({"id":"p","name":"P","status":{"code":"degraded"}})";
        QTest::newRow("a row without name") << R"({"id":"p","status":{"code":"degraded","label":"D"}})";
        QTest::newRow("a numeric page id") << R"({"id":1,"name":"P","status":{"code":"degraded","label":"D"}})";
    }
    void summaryRefused()
    {
        QFETCH(QString, row);
        // The row is wrapped in a one-element list under the right member, so the failure comes
        // from decoding the entry itself and not from a missing envelope member.
        const QJsonObject answer{{"status_pages", QJsonArray{json(row.toUtf8().constData())}}};
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<StatusPagesStatusEnvelope>(answer));
    }

    // index is what overallStatusCodeIndex returns: 0 to 3 for the four exact codes and 4 for any
    // other text. Matching is exact, so a capital letter, an underscore in place of the hyphen,
    // the page-side word down and the empty string all give 4 and unknown.
    void overallCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<StatusPage::StatusPageStatus>("status");
        using S = StatusPage::StatusPageStatus;
        QTest::newRow("operational") << "operational" << 0 << S::operational;
        QTest::newRow("degraded") << "degraded" << 1 << S::degraded;
        QTest::newRow("major-outage is down") << "major-outage" << 2 << S::down;
        QTest::newRow("maintenance") << "maintenance" << 3 << S::maintenance;
        QTest::newRow("capitalised is unknown") << "Operational" << 4 << S::unknown;
        QTest::newRow("underscore for the hyphen is unknown") << "major_outage" << 4 << S::unknown;
        QTest::newRow("the page text form down is unknown") << "down" << 4 << S::unknown;
        QTest::newRow("empty is unknown") << "" << 4 << S::unknown;
    }
    void overallCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(StatusPage::StatusPageStatus, status);
        QCOMPARE(overallStatusCodeIndex(code), index);
        QCOMPARE(pageStatusForOverallCode(code), status);
    }

    // An incident state needs a numeric id and a sort_order; a quoted id or a missing sort_order
    // throws.
    void incidentStates()
    {
        const auto states = decodeJson<IncidentStatesEnvelope>(
            json(R"({"incident_states":[{"id":4,"stage":"Resolved","sort_order":3}]})")).incidentStates;
        QCOMPARE(states, (QList<IncidentState>{{4, "Resolved", 3}}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<IncidentStatesEnvelope>(
                                                    json(R"({"incident_states":[{"id":"4","stage":"Resolved","sort_order":3}]})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<IncidentStatesEnvelope>(json(R"({"incident_states":[{"id":4,"stage":"Resolved"}]})")));
    }

    // No assertion is made. The slot passes as long as none of these decodes throws, whether the
    // body is an object, an empty or filled array, or a data member holding an object or null.
    void emptyResponseReadsAnything()
    {
        decodeJson<EmptyResponse>(json("{}"));
        decodeJson<EmptyResponse>(json("[]"));
        decodeJson<EmptyResponse>(json("[1, 2]"));
        decodeDataMember<EmptyResponse>(json(R"({"data":{"anything":1}})"));
        decodeDataMember<EmptyResponse>(json(R"({"data":null})"));
    }

    // A team id must be text. A membership's role is optional, so absent and null both give
    // nullopt, but a number there throws.
    void teamsAndMemberships()
    {
        QCOMPARE(decodeJson<Team>(json(R"({"id":"t","name":"Ops"})")), (Team{"t", "Ops"}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<Team>(json(R"({"id":1,"name":"Ops"})")));
        QCOMPARE(decodeJson<TeamMembership>(json(R"({"team_id":"t","user_id":"u"})")), (TeamMembership{"t", "u", std::nullopt}));
        QCOMPARE(decodeJson<TeamMembership>(json(R"({"team_id":"t","user_id":"u","role":null})")).role, std::nullopt);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<TeamMembership>(json(R"({"team_id":"t","user_id":"u","role":1})")));
    }

    void anySpellingThatConvertsMatches()
    {
        // A small record (searched by its usual spellings first) and a larger one.
        QCOMPARE(decodeJson<TeamMembership>(json(R"({"TEAM_ID":"t","user_ID":"u","Role":"owner"})")),
                 (TeamMembership{"t", "u", std::nullopt}));
        // IS_ON_CALL and team__name still find isOnCall and teamName, so neither upper case nor a
        // doubled underscore stops a match here.
        const OnCallStatus status =
            decodeJson<OnCallStatus>(json(R"({"IS_ON_CALL":true,"userId":"u","team__name":"Ops","_team_id":"x"})"));
        QCOMPARE(status.isOnCall, true);
        QCOMPARE(status.teamName, QStringLiteral("Ops"));
        QCOMPARE(status.teamId, std::nullopt); // a leading underscore stays part of the name
    }

    // count must be present and must be a JSON integer, and zero is a valid count. Analytics read
    // period and view_count together.
    void countsAreIntegers()
    {
        QCOMPARE(decodeJson<SubscriberCount>(json(R"({"count":0})")).count, 0);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<SubscriberCount>(json(R"({"count":"3"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<SubscriberCount>(json(R"({})")));
        QCOMPARE(decodeJson<StatusPageAnalytics>(json(R"({"period":"7d","view_count":12})")), (StatusPageAnalytics{"7d", 12}));
    }

    // Only is_on_call and user_id are given. The record equals a default-built OnCallStatus with
    // just those two set, so every other field keeps its default when absent.
    void onCallStatus()
    {
        OnCallStatus minimal;
        minimal.isOnCall = true;
        minimal.userId = QStringLiteral("u");
        QCOMPARE(decodeJson<OnCallStatus>(json(R"({"is_on_call":true,"user_id":"u"})")), minimal);

        // Shift times are ISO 8601 text with a Z suffix and compare equal to utc() of the same
        // text.
        const OnCallStatus full = decodeJson<OnCallStatus>(json(
            R"({"is_on_call":false,"user_id":"u","user_name":"Ann","team_id":"t","team_name":"Ops",)"
            R"("shift_start":"2025-03-01T08:00:00Z","shift_end":"2025-03-01T16:00:00Z","override_active":true})"));
        QCOMPARE(full.shiftEnd, utc("2025-03-01T16:00:00Z"));
        QCOMPARE(full.overrideActive, true);

        // A missing is_on_call, a numeric user_id, or a shift_start that is not a date-time each
        // throws.
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<OnCallStatus>(json(R"({"user_id":"u"})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<OnCallStatus>(json(R"({"is_on_call":true,"user_id":5})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<OnCallStatus>(json(R"({"is_on_call":true,"user_id":"u","shift_start":"today"})")));
    }
};

// Runs the slots without a GUI application, since the slots only decode.
QTEST_GUILESS_MAIN(ServiceRecordsTest)
#include "ServiceRecordsTest.moc"
