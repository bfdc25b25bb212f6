/*
 * Checks the JSON bodies that request types write through toJson. Each row of bodies_data builds a
 * request, stores its toJson output next to an object parsed from expected JSON text, and bodies
 * compares the two. The rows set which members appear. Present texts are written even when empty,
 * while absent ones are left out rather than written as null. Dates are written in UTC whole
 * seconds. notify_subscribers appears in every incident row, and append_update appears when an
 * update is appended.
 */
#include "JsonFixture.h"

#include "AppendIncidentUpdateRequest.h"
#include "CreateComponentRequest.h"
#include "CreateIncidentRequest.h"
#include "CreateMaintenanceRequest.h"
#include "UpdateComponentRequest.h"
#include "UpdateGroupRequest.h"
#include "UpdateMaintenanceRequest.h"
#include "UpdateStatusPageRequest.h"

#include <QTest>

// Objects are compared parsed, member by member: QJsonObject sorts its keys anyway.
class RequestBodiesTest : public QObject
{
    Q_OBJECT

private slots:
    void bodies_data()
    {
        QTest::addColumn<QJsonObject>("written");
        QTest::addColumn<QJsonObject>("expected");

        // Only the title is set, yet notify_subscribers is still written, as false.
        CreateIncidentRequest titleOnly;
        titleOnly.title = QStringLiteral("Down");
        QTest::newRow("an incident with only a title writes two members")
            << titleOnly.toJson() << json(R"({"title":"Down","notify_subscribers":false})").toObject();

        CreateIncidentRequest full{"Down", QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("mon"), true};
        QTest::newRow("an incident with every field")
            << full.toJson()
            << json(R"({"title":"Down","message":"m","status_page_id":"p","component_id":"c","monitor_id":"mon","notify_subscribers":true})")
                   .toObject();

        // QString() is a present but empty text, so message is written as "", while the nullopt
        // fields are left out.
        CreateIncidentRequest emptyMessage{"Down", QString(), std::nullopt, std::nullopt, std::nullopt, false};
        QTest::newRow("a present empty text is written, not left out")
            << emptyMessage.toJson() << json(R"({"title":"Down","message":"","notify_subscribers":false})").toObject();

        // Only the state id is set. It stays a JSON string, and append_update is written as true
        // with no message member.
        AppendIncidentUpdateRequest resolve;
        resolve.incidentStateId = QStringLiteral("4");
        QTest::newRow("resolving writes the state id as text and no message")
            << resolve.toJson() << json(R"({"incident_state_id":"4","append_update":true})").toObject();

        // The start's .900 is cut to 14:30:00Z, and 18:00 at +02:00 becomes 16:00:00Z. The
        // component ids are written as the comma-joined text given.
        CreateMaintenanceRequest maintenance{"DB", std::nullopt, "p1", utc("2025-03-01T14:30:00.900Z"),
                                             QDateTime::fromString(QStringLiteral("2025-03-01T18:00:00+02:00"), Qt::ISODate),
                                             QStringLiteral("c1,c2"), std::nullopt};
        QTest::newRow("a maintenance writes UTC whole-second dates and joined ids")
            << maintenance.toJson()
            << json(R"({"title":"DB","status_page_id":"p1","start_at":"2025-03-01T14:30:00Z","end_at":"2025-03-01T16:00:00Z",)"
                    R"("affected_components":"c1,c2"})").toObject();

        // With no field set nothing is written, so the body is an empty object.
        QTest::newRow("an update with no field is an empty object") << UpdateMaintenanceRequest{}.toJson() << QJsonObject{};

        UpdateMaintenanceRequest complete;
        complete.endAt = utc("2025-03-01T14:30:00Z");
        QTest::newRow("completing now writes the end alone")
            << complete.toJson() << json(R"({"end_at":"2025-03-01T14:30:00Z"})").toObject();

        // Present fields are written, including the empty message, while the unset end date is
        // left out.
        UpdateMaintenanceRequest edit{QStringLiteral("T"), QString(), utc("2025-03-01T10:00:00Z"), std::nullopt,
                                      QStringLiteral("c1"), QStringLiteral("m1,m2")};
        QTest::newRow("an edit writes what is present")
            << edit.toJson()
            << json(R"({"title":"T","message":"","start_at":"2025-03-01T10:00:00Z","affected_components":"c1","affected_monitor_ids":"m1,m2"})")
                   .toObject();

        // The fourth field is written under group_id, and the unset second field is left out.
        UpdateComponentRequest component{QStringLiteral("API"), std::nullopt, QStringLiteral("degraded"), QStringLiteral("g1")};
        QTest::newRow("a component change writes status and group_id")
            << component.toJson() << json(R"({"name":"API","status":"degraded","group_id":"g1"})").toObject();

        // An empty description is still written, as an empty string.
        QTest::newRow("a new component") << CreateComponentRequest{"API", QString(), std::nullopt}.toJson()
                                         << json(R"({"name":"API","description":""})").toObject();
        QTest::newRow("a group rename") << UpdateGroupRequest{QStringLiteral("Core")}.toJson() << json(R"({"name":"Core"})").toObject();
        QTest::newRow("an empty group change") << UpdateGroupRequest{}.toJson() << QJsonObject{};
        QTest::newRow("a status page change") << UpdateStatusPageRequest{std::nullopt, QStringLiteral("d")}.toJson()
                                              << json(R"({"description":"d"})").toObject();
    }
    // QJsonObject equality compares keys and values, so member order in the expected text does not
    // matter.
    void bodies()
    {
        QFETCH(QJsonObject, written);
        QFETCH(QJsonObject, expected);
        QCOMPARE(written, expected);
    }

    // Absent fields are left out entirely instead of being written as null: an empty component
    // update gives an empty object, and a default incident has no message key.
    void absentFieldsAreNeverNull()
    {
        const QJsonObject written = UpdateComponentRequest{}.toJson();
        QVERIFY(written.isEmpty());
        QVERIFY(!CreateIncidentRequest{}.toJson().contains(QStringLiteral("message")));
    }
};

QTEST_GUILESS_MAIN(RequestBodiesTest)
#include "RequestBodiesTest.moc"
