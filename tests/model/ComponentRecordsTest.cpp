/*
 * Checks how JSON objects decode through decodeJson into components, groups, component monitors
 * and their list envelopes, with a DecodingError thrown for anything refused. Most data rows give
 * a JSON fragment that the test splices into an object beside the required members. They mark an
 * expected refusal with an empty id or -2. The rules checked are these: component and monitor ids
 * read from whole numbers or text, monitor_state becomes a component's status, a group id is
 * trimmed and dropped when blank, and component_id must be text.
 */
#include "JsonFixture.h"

#include "Component.h"
#include "ComponentGroup.h"
#include "ComponentGroupsResponse.h"
#include "ComponentMonitor.h"
#include "ComponentMonitorsResponse.h"
#include "ComponentsResponse.h"
#include "RecordReader.h"

#include <QTest>

// Components, groups, component monitors and their list envelopes.
class ComponentRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void identifier_data()
    {
        QTest::addColumn<QString>("idJson");
        QTest::addColumn<QString>("id"); // empty: unreadable
        QTest::newRow("the number 17 reads as 17") << "17" << "17";
        QTest::newRow("the text 17 reads as 17") << R"("17")" << "17";
        QTest::newRow("17.5 is refused") << "17.5" << "";
        QTest::newRow("true is refused") << "true" << "";
        QTest::newRow("null is refused") << "null" << "";
    }
    void identifier()
    {
        QFETCH(QString, idJson);
        QFETCH(QString, id);
        // Each id rule holds for components and component monitors alike; the fixture carries a
        // text component_id so that a monitor has what it needs.
        for (const char* kind : {"component", "monitor"}) {
            // For the first row this is {"id":17,"name":"n","component_id":"c"}.
            const QByteArray text = R"({"id":)" + idJson.toUtf8() + R"(,"name":"n","component_id":"c"})";
            try {
                const QString read = qstrcmp(kind, "component") == 0 ? decodeJson<Component>(json(text.constData())).id
                                                                      : decodeJson<ComponentMonitor>(json(text.constData())).id;
                QCOMPARE(read, id);
            } catch (const DecodingError& error) {
                // A throw passes only for rows that expect no id, and if one did not, its
                // description is shown.
                QVERIFY2(id.isEmpty(), qPrintable(error.description()));
            }
        }
    }

    void absentIdIsKeyNotFound()
    {
        try {
            decodeJson<Component>(json(R"({"name":"n"})"));
            QFAIL("accepted");
        } catch (const DecodingError& error) {
            // A missing id is reported as KeyNotFound, not merely as some decoding failure.
            QCOMPARE(error.kind(), DecodingError::Kind::KeyNotFound);
        }
    }

    void status_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("status");
        // Absent and null both read as the word unknown, while an empty text is kept as empty.
        QTest::newRow("no monitor_state is unknown") << R"("x":1)" << "unknown";
        QTest::newRow("null monitor_state is unknown") << R"("monitor_state":null)" << "unknown";
        QTest::newRow("an empty monitor_state stays empty") << R"("monitor_state":"")" << "";
        QTest::newRow("the text is kept as sent") << R"("monitor_state":"Partial Outage")" << "Partial Outage";
        QTest::newRow("a status member is not read") << R"("status":"operational")" << "unknown";
    }
    void status()
    {
        QFETCH(QString, members);
        QFETCH(QString, status);
        // The fragment goes after id and name, so the first row's "x":1 also shows that an unknown
        // member does not stop decoding.
        const QByteArray text = R"({"id":"c","name":"n",)" + members.toUtf8() + "}";
        QCOMPARE(decodeJson<Component>(json(text.constData())).status, status);
    }

    void groupId_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<std::optional<QString>>("groupId");
        // Only the ends are trimmed, with spaces, tabs and line breaks alike; what is left empty
        // becomes nullopt rather than an empty string.
        QTest::newRow("white space and line breaks around are removed") << R"("component_group_id":" \t g1\r\n")" << std::optional<QString>("g1");
        QTest::newRow("white space inside stays") << R"("component_group_id":" g 1 ")" << std::optional<QString>("g 1");
        QTest::newRow("only white space is absent") << R"("component_group_id":" \n\t ")" << std::optional<QString>();
        QTest::newRow("an empty text is absent") << R"("component_group_id":"")" << std::optional<QString>();
        QTest::newRow("null is absent") << R"("component_group_id":null)" << std::optional<QString>();
        QTest::newRow("a group_id member is not read") << R"("group_id":"g1")" << std::optional<QString>();
    }
    void groupId()
    {
        QFETCH(QString, members);
        QFETCH(std::optional<QString>, groupId);
        const QByteArray text = R"({"id":"c","name":"n",)" + members.toUtf8() + "}";
        QCOMPARE(decodeJson<Component>(json(text.constData())).groupId, groupId);
    }

    void numericGroupIdIsRefused()
    {
        // A numeric group id is refused, unlike a numeric component id, which is turned into text.
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<Component>(json(R"({"id":"c","name":"n","component_group_id":3})")));
    }

    void componentReadsEveryField()
    {
        // The numeric id 5 reads as the text "5", and url is kept as sent even though it is no
        // address.
        const Component component = decodeJson<Component>(json(
            R"({"id":5,"name":"API","description":"d","monitor_state":"operational","component_group_id":"g","url":"not a url"})"));
        const Component expected{"5", "API", QStringLiteral("d"), "operational", QStringLiteral("g"), QStringLiteral("not a url")};
        QCOMPARE(component, expected);
    }

    void group_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("embedded"); // -1 absent, -2 unreadable
        QTest::newRow("no components member is absent") << R"({"id":"g","name":"G"})" << -1;
        QTest::newRow("null components is absent") << R"({"id":"g","name":"G","components":null})" << -1;
        QTest::newRow("an empty list is present and empty") << R"({"id":"g","name":"G","components":[]})" << 0;
        QTest::newRow("embedded components read by the component rule") << R"({"id":"g","name":"G","components":[{"id":1,"name":"a"}]})" << 1;
        // One embedded component without a name refuses the whole group, not just that entry.
        QTest::newRow("one bad embedded component is refused") << R"({"id":"g","name":"G","components":[{"id":1,"name":"a"},{"id":2}]})" << -2;
        QTest::newRow("a numeric group id is refused") << R"({"id":1,"name":"G"})" << -2;
    }
    void group()
    {
        QFETCH(QString, fixture);
        QFETCH(int, embedded);
        try {
            // The fixture is wrapped in a one-element array and decoded as a list, so first()
            // exists whenever no exception is thrown.
            const auto groups = decodeJson<QList<ComponentGroup>>(QJsonArray{json(fixture.toUtf8().constData())});
            // Reaching here means decoding succeeded, which a row expecting a refusal must not
            // allow.
            QVERIFY(embedded != -2);
            // has_value tells an absent or null components member apart from an empty list.
            QCOMPARE(groups.first().components.has_value(), embedded >= 0);
            if (embedded >= 0)
                QCOMPARE(groups.first().components->size(), embedded);
        } catch (const DecodingError& error) {
            QVERIFY2(embedded == -2, qPrintable(error.description()));
        }
    }

    void componentMonitorNeedsComponentId()
    {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<ComponentMonitor>(json(R"({"id":1,"name":"n"})")));
        // A numeric component_id is refused even though the numeric id 1 beside it is accepted.
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<ComponentMonitor>(json(R"({"id":1,"name":"n","component_id":2})")));
        const ComponentMonitor monitor = decodeJson<ComponentMonitor>(json(R"({"id":1,"name":"n","component_id":"c"})"));
        // The member left out of the JSON reads as nullopt.
        QCOMPARE(monitor, (ComponentMonitor{"1", "n", std::nullopt, "c"}));
    }

    void envelopes()
    {
        const auto components = decodeJson<ComponentsResponse>(
            json(R"({"components":[{"id":"a","name":"A"},{"id":"b","name":"B"}],"total":2})")).components;
        QCOMPARE(components.size(), 2);
        QCOMPARE(components[1].id, QStringLiteral("b"));
        // The components member must be a list, so null, or a list under another key, is refused;
        // the extra total member in the first case does not get in the way.
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<ComponentsResponse>(json(R"({"components":null})")));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<ComponentsResponse>(json(R"({"data":[]})")));

        QCOMPARE(decodeJson<ComponentGroupsResponse>(json(R"({"component_groups":[{"id":"g","name":"G"}]})")).componentGroups.size(), 1);
        // Groups are found under either the snake_case or the camelCase key.
        QCOMPARE(decodeJson<ComponentGroupsResponse>(json(R"({"componentGroups":[{"id":"g","name":"G"}]})")).componentGroups.size(), 1);

        // A monitor without component_id refuses the whole envelope, while an empty list decodes
        // to no monitors.
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decodeJson<ComponentMonitorsResponse>(json(R"({"monitors":[{"id":"m","name":"n"}]})")));
        QCOMPARE(decodeJson<ComponentMonitorsResponse>(json(R"({"monitors":[]})")).monitors.size(), 0);
    }
};

QTEST_GUILESS_MAIN(ComponentRecordsTest)
#include "ComponentRecordsTest.moc"
