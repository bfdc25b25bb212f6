/*
 * Checks how StatusPage and Incident records, and lists of them, decode from JSON. Rows go through
 * decodeJson, either singly or inside a QJsonArray. Each slot then compares the result with a
 * hand-built record, or catches the DecodingError and checks its kind, path and description.
 * incidentList builds long incident arrays whose fields follow from each index, so
 * longListsReadAsInOrder can recompute every element. longListReportsItsFirstUnreadableElement
 * uses the same arrays with planted missing titles and checks which index the error names.
 */
#include "JsonFixture.h"

#include "Incident.h"
#include "RecordReader.h"
#include "StatusPage.h"

#include <QTest>

Q_DECLARE_METATYPE(StatusPage::StatusPageStatus)
Q_DECLARE_METATYPE(Incident::IncidentStatus)

namespace {

// `count` incidents, numbered from 0; the ones listed in `untitled` lack their title.
QByteArray incidentList(int count, const QList<int>& untitled)
{
    // Builds the array as text. Element i gets id "i<i>", created_at seconds i % 60 padded to two
    // digits, and incident_state_id i % 5 as text. For count 3 and untitled {1}, the ids are i0,
    // i1 and i2, the seconds 00, 01 and 02, the state ids "0", "1" and "2", and i1 has no title
    // member.
    QByteArray bytes = "[";
    for (int i = 0; i < count; ++i) {
        // Commas go only between elements, so the text stays valid JSON for any count, and a count
        // of 0 gives [].
        if (i > 0)
            bytes += ',';
        // The chained arg calls fill %1 to %4 in order. The title text carries its own trailing
        // comma, so an element without a title still has well-formed members.
        bytes += QStringLiteral(R"({"id":"i%1",%2"created_at":"2025-03-01T14:30:%3Z","incident_state_id":"%4"})")
                     .arg(i)
                     .arg(untitled.contains(i) ? QString() : QStringLiteral(R"("title":"Incident %1",)").arg(i))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 5)
                     .toUtf8();
    }
    return bytes + ']';
}

} // namespace

// Status pages and incidents.
class StatusRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // The fixture mixes snake and camel member names and includes an unknown member, and all of it
    // is accepted. A metric without uptime or incidents reads those as nullopt. The whole number
    // 99 reads as an uptime of 99.0.
    void pageReadsEveryField()
    {
        const StatusPage page = decodeJson<StatusPage>(json(R"({)"
            R"("id": "p1", "name": "Main", "slug": "main", "url": "https://status.example.com/main",)"
            R"("description": "All services", "status": "degraded",)"
            R"("created_at": "2025-03-01T14:30:00Z", "updatedAt": "2025-03-02T10:00:00.250+01:00",)"
            R"("metrics": [{"period": "24h", "uptime": 99, "incidents": 2}, {"period": "7d"}],)"
            R"("unknown_member": [1, 2]})"));
        StatusPage expected;
        expected.id = QStringLiteral("p1");
        expected.name = QStringLiteral("Main");
        expected.slug = QStringLiteral("main");
        expected.url = QUrl(QStringLiteral("https://status.example.com/main"));
        expected.description = QStringLiteral("All services");
        expected.status = StatusPage::StatusPageStatus::degraded;
        expected.createdAt = utc("2025-03-01T14:30:00Z");
        // 10:00:00.250+01:00 minus the one-hour offset gives 09:00:00.250 in UTC, with the
        // milliseconds kept.
        expected.updatedAt = utc("2025-03-02T09:00:00.250Z");
        expected.metrics = QList<StatusPageMetric>{{QStringLiteral("24h"), 99.0, 2}, {QStringLiteral("7d"), std::nullopt, std::nullopt}};
        QCOMPARE(page, expected);
    }

    // readable says whether the list holding this page decodes; status is checked only when it
    // does. The rows cover the status text forms, absent or null optional members, text ids, and
    // strict checks on url, dates and metric numbers.
    void pageStatus_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<StatusPage::StatusPageStatus>("status");
        QTest::newRow("absent status reads unknown") << R"({"id":"p","name":"n"})" << true << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("null status reads unknown") << R"({"id":"p","name":"n","status":null})" << true << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("maintenance text form") << R"({"id":"p","name":"n","status":"maintenance"})" << true << StatusPage::StatusPageStatus::maintenance;
        // major-outage is a valid summary code but not a page status, so the two vocabularies are
        // read apart.
        QTest::newRow("the summary code major-outage is refused") << R"({"id":"p","name":"n","status":"major-outage"})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a capitalised text form is refused") << R"({"id":"p","name":"n","status":"Operational"})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a numeric status is refused") << R"({"id":"p","name":"n","status":1})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a numeric id is refused") << R"({"id":1,"name":"n"})" << false << StatusPage::StatusPageStatus::unknown;
        // Digits in quotes stay a text id, unlike the bare number in the row above.
        QTest::newRow("an id given as digits text reads") << R"({"id":"1","name":"n"})" << true << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("an empty url is refused") << R"({"id":"p","name":"n","url":""})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("an unparsable url is refused") << R"({"id":"p","name":"n","url":"http://exa mple.com/ x"})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a null url reads as absent") << R"({"id":"p","name":"n","url":null})" << true << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a percent-escaped host reads") << R"({"id":"p","name":"n","url":"https://st%61tus.example.com/"})" << true << StatusPage::StatusPageStatus::unknown;
        // %2F decodes to a slash that would end the host early, so the page is refused rather than
        // read with a shifted host.
        QTest::newRow("an escaped host that decodes to a slash is refused") << R"({"id":"p","name":"n","url":"https://good.example%2Fevil/"})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a date without time of day is refused") << R"({"id":"p","name":"n","created_at":"2025-03-01"})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a whole uptime number reads") << R"({"id":"p","name":"n","metrics":[{"period":"1h","uptime":100}]})" << true << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("fractional incidents are refused") << R"({"id":"p","name":"n","metrics":[{"period":"1h","incidents":1.5}]})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a metric without period is refused") << R"({"id":"p","name":"n","metrics":[{"uptime":99.5}]})" << false << StatusPage::StatusPageStatus::unknown;
        QTest::newRow("a page without name is refused") << R"({"id":"p"})" << false << StatusPage::StatusPageStatus::unknown;
    }
    void pageStatus()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, readable);
        QFETCH(StatusPage::StatusPageStatus, status);
        // Read inside a list: one bad page makes the whole list unreadable.
        const QJsonArray list{json(R"({"id":"ok","name":"fine"})"), json(fixture.toUtf8().constData())};
        try {
            const QList<StatusPage> pages = decodeJson<QList<StatusPage>>(list);
            QVERIFY(readable);
            QCOMPARE(pages.size(), 2);
            QCOMPARE(pages[1].status, status);
        } catch (const DecodingError& error) {
            QVERIFY2(!readable, qPrintable(error.description()));
            QVERIFY(error.path().toString().startsWith(QStringLiteral("[1]")));
        }
    }

    // address is what the url must read as after decoding; an empty address marks a row that must
    // throw. The refused rows cover escapes that are not two hexadecimal digits, escapes that
    // decode to a slash, space, percent sign, colon or bracket, and bytes that are not UTF-8. They
    // also cover double escaping and faults outside the host that are refused regardless of the
    // host.
    void escapedHostsReadDecoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // as read, decoded; empty when refused
        QTest::newRow("an escaped letter") << "https://st%61tus.example.com/main" << "https://status.example.com/main";
        QTest::newRow("escaped UTF-8 gives an international host")
            << "https://b%C3%BCcher.example/" << QString::fromUtf8("https://b\u00fccher.example/");
        QTest::newRow("user, port, path, query and fragment stay as written")
            << "https://ops@st%61tus.example.com:8443/a%20b?q=1#top" << "https://ops@status.example.com:8443/a b?q=1#top";
        QTest::newRow("an escaped slash would move the path: refused") << "https://good.example%2Fevil/" << "";
        QTest::newRow("an escaped space: refused") << "https://a%20b.example/" << "";
        QTest::newRow("an escaped percent sign: refused") << "https://a%25b.example/" << "";
        QTest::newRow("an escape that is not UTF-8: refused") << "https://a%FFb.example/" << "";
        // A lenient decoder reads letters after "%" as digits and gives another, real host.
        QTest::newRow("escapes that are not hexadecimal: refused") << "https://%gg%gg%gg.example.com/" << "";
        QTest::newRow("an escape with one hexadecimal digit: refused") << "https://%G7oogle.com/" << "";
        // Qt's decoder drops an escape whose second digit is not hexadecimal: "st%6gtus" reads as "stgtus".
        QTest::newRow("an escape whose second digit is not hexadecimal: refused") << "https://st%6gtus.example.com/" << "";
        QTest::newRow("a good escape then one with a bad second digit: refused") << "https://st%61t%7zs.example.com/" << "";
        QTest::newRow("a letter as the second digit, lower or upper case")
            << "https://sh%6fp.%6Fps.example/" << "https://shop.ops.example/";
        // The escape %6 is cut off by the colon after one digit, so the host is refused even
        // though a valid port follows.
        QTest::newRow("an escape cut short by the port: refused") << "https://st%6:443/" << "";
        QTest::newRow("a lone percent sign beside good escapes: refused") << "https://st%61tus%.example.com/" << "";
        // A host decoded from escapes is a name, never an address in brackets.
        QTest::newRow("escaped colons would make an IPv6 literal: refused") << "https://%3A%3A1/" << "";
        QTest::newRow("escaped brackets and colons: refused") << "https://%5B%3A%3A1%5D/" << "";
        QTest::newRow("an escaped colon between names: refused") << "https://example.com%3A8080/" << "";
        // Decoded once: an escape that decodes to an escape is not decoded again.
        QTest::newRow("a host escaped twice: refused") << "https://st%2561tus.example.com/" << "";
        QTest::newRow("a broken escape elsewhere is still refused") << "https://st%61tus.example.com/%zz" << "";
        QTest::newRow("a port that is not a number is still refused") << "https://st%61tus.example.com:x/" << "";
    }
    void escapedHostsReadDecoded()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        // The url goes in as a QString member, so the text reaches the decoder exactly as the row
        // writes it.
        const QJsonObject record{{"id", "p"}, {"name", "n"}, {"url", text}};
        try {
            const StatusPage page = decodeJson<StatusPage>(QJsonValue(record));
            QVERIFY2(!address.isEmpty(), "read although it should be refused");
            // The host is compared on its own as well, which shows that the escapes were decoded
            // into the host and not left as written.
            QVERIFY(page.url && page.url->isValid());
            QCOMPARE(*page.url, QUrl(address));
            QCOMPARE(page.url->host(), QUrl(address).host());
        } catch (const DecodingError& error) {
            QVERIFY2(address.isEmpty(), qPrintable(error.description()));
            // Every refusal, whatever its cause, is reported the same way: DataCorrupted at path
            // url, with one fixed description.
            QCOMPARE(error.kind(), DecodingError::Kind::DataCorrupted);
            QCOMPARE(error.path().toString(), QStringLiteral("url"));
            QCOMPARE(error.description(), QStringLiteral("Invalid URL string."));
        }
    }

    // An empty metrics array sets the optional to an empty list, while null leaves it unset, so
    // the two cases stay distinguishable.
    void emptyMetricsListIsPresent()
    {
        const StatusPage page = decodeJson<StatusPage>(json(R"({"id":"p","name":"n","metrics":[]})"));
        QVERIFY(page.metrics.has_value());
        QVERIFY(page.metrics->isEmpty());
        QVERIFY(!decodeJson<StatusPage>(json(R"({"id":"p","name":"n","metrics":null})")).metrics.has_value());
    }

    // Status is derived in this order. A state id of exactly "4" gives resolved whatever the
    // acknowledgement. "2" or "3" give acknowledged. Otherwise any non-empty acknowledged_at text
    // gives acknowledged, and anything else is active. acknowledged is true only when
    // acknowledged_at holds non-empty text, which is not parsed as a date, as "yes" shows.
    void incidentStatus_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<Incident::IncidentStatus>("status");
        QTest::addColumn<bool>("acknowledged");
        using S = Incident::IncidentStatus;
        QTest::newRow("state 4 wins over acknowledgement") << R"("incident_state_id":"4","acknowledged_at":"2025-03-01T14:30:00Z")" << S::resolved << true;
        QTest::newRow("state 2 is acknowledged without acknowledgement time") << R"("incident_state_id":"2")" << S::acknowledged << false;
        QTest::newRow("state 3 is acknowledged without acknowledgement time") << R"("incident_state_id":"3")" << S::acknowledged << false;
        QTest::newRow("another state with acknowledgement is acknowledged") << R"("incident_state_id":"1","acknowledged_at":"yes")" << S::acknowledged << true;
        QTest::newRow("another state without acknowledgement is active") << R"("incident_state_id":"5")" << S::active << false;
        QTest::newRow("escaped state 4 is state 4") << R"("incident_state_id":"\u0034")" << S::resolved << false;
        // The state id is compared as exact text, so a leading blank makes it a different state.
        QTest::newRow("state 4 with a leading blank is another text") << R"("incident_state_id":" 4")" << S::active << false;
        QTest::newRow("no state and no acknowledgement is active") << R"("x":0)" << S::active << false;
        QTest::newRow("null state and null acknowledgement is active") << R"("incident_state_id":null,"acknowledged_at":null)" << S::active << false;
        QTest::newRow("empty acknowledgement text is not acknowledged") << R"("acknowledged_at":"")" << S::active << false;
        QTest::newRow("a single blank acknowledges") << R"("acknowledged_at":" ")" << S::acknowledged << true;
        QTest::newRow("camel-case members match too") << R"("incidentStateId":"4")" << S::resolved << false;
    }
    void incidentStatus()
    {
        QFETCH(QString, members);
        QFETCH(Incident::IncidentStatus, status);
        QFETCH(bool, acknowledged);
        // The row's members are spliced into an incident that already has id, title and
        // created_at, so only the status inputs vary.
        const QByteArray text = R"({"id":"i1","title":"Down","created_at":"2025-03-01T14:30:00Z",)" + members.toUtf8() + "}";
        const Incident incident = decodeJson<Incident>(json(text.constData()));
        QCOMPARE(incident.status, status);
        QCOMPARE(incident.acknowledged, acknowledged);
    }

    // Each row breaks one rule: state id, acknowledged_at, id and message must be text, and
    // created_at is required and must use the T-separated form.
    void incidentRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("numeric state id") << R"({"id":"i","title":"t","created_at":"2025-03-01T14:30:00Z","incident_state_id":4})";
        QTest::newRow("numeric acknowledgement") << R"({"id":"i","title":"t","created_at":"2025-03-01T14:30:00Z","acknowledged_at":1})";
        QTest::newRow("flag acknowledgement") << R"({"id":"i","title":"t","created_at":"2025-03-01T14:30:00Z","acknowledged_at":true})";
        QTest::newRow("numeric id") << R"({"id":7,"title":"t","created_at":"2025-03-01T14:30:00Z"})";
        QTest::newRow("no creation time") << R"({"id":"i","title":"t"})";
        QTest::newRow("creation time the date rule rejects") << R"({"id":"i","title":"t","created_at":"2025-03-01 14:30:00"})";
        QTest::newRow("numeric message") << R"({"id":"i","title":"t","created_at":"2025-03-01T14:30:00Z","message":3})";
    }
    void incidentRefused()
    {
        QFETCH(QString, fixture);
        // The bad incident sits inside a list, so decoding the list as a whole must throw.
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<QList<Incident>>(QJsonArray{json(fixture.toUtf8().constData())}));
    }

    // Every member is read into one record. assigned_to_user_id, severity_name and incident_state
    // fill assignedTo, severityName and incidentState.
    void incidentReadsEveryField()
    {
        const Incident incident = decodeJson<Incident>(json(R"({)"
            R"("id": "i1", "title": "API down", "message": "**Investigating**",)"
            R"("created_at": "2025-03-01T14:30:00Z", "updated_at": "2025-03-01T15:00:00Z",)"
            R"("ended_at": "2025-03-01T16:00:00Z", "resolved_at": "2025-01-01T00:00:00Z",)"
            R"("assigned_to_user_id": "u1", "component_id": "c1", "status_page_id": "p1",)"
            R"("severity_name": "Critical", "incident_state": "Investigating", "status": "resolved"})"));
        Incident expected;
        expected.id = QStringLiteral("i1");
        // The result is active, not resolved, because the status member is not read, and there is
        // neither a state id nor an acknowledgement.
        expected.status = Incident::IncidentStatus::active;
        expected.title = QStringLiteral("API down");
        expected.message = QStringLiteral("**Investigating**");
        expected.createdAt = utc("2025-03-01T14:30:00Z");
        expected.updatedAt = utc("2025-03-01T15:00:00Z");
        // This value is taken from ended_at; the earlier resolved_at in the fixture is ignored.
        expected.resolvedAt = utc("2025-03-01T16:00:00Z");
        expected.assignedTo = QStringLiteral("u1");
        expected.componentId = QStringLiteral("c1");
        expected.statusPageId = QStringLiteral("p1");
        expected.severityName = QStringLiteral("Critical");
        expected.incidentState = QStringLiteral("Investigating");
        QCOMPARE(incident, expected);
    }

    // Long lists are read on several threads at once; the outcome must be that of reading in
    // order, element for element.
    void longListsReadAsInOrder_data()
    {
        // The first two rows sit on either side of the length the row names call long, and the
        // third goes well past it.
        QTest::addColumn<int>("count");
        QTest::newRow("just short of a long list") << 511;
        QTest::newRow("a long list") << 512;
        QTest::newRow("thousands") << 5003;
    }
    void longListsReadAsInOrder()
    {
        QFETCH(int, count);
        // parsed turns the raw bytes into JSON. No index is left without a title, so every element
        // must read.
        const QList<Incident> incidents = decodeJson<QList<Incident>>(parsed(incidentList(count, {})));
        QCOMPARE(incidents.size(), count);
        for (int i = 0; i < count; ++i) {
            const Incident& incident = incidents[i];
            // Each element is recomputed from its index the way incidentList wrote it. For i = 7,
            // that gives id i7, time 14:30:07, and state "2", hence acknowledged. For i = 9, state
            // "4" gives resolved, and states "0" and "1" stay active.
            const bool same = incident.id == QStringLiteral("i%1").arg(i)
                && incident.title == QStringLiteral("Incident %1").arg(i)
                && incident.createdAt == utc("2025-03-01T14:30:00Z").addSecs(i % 60)
                && incident.status == (i % 5 == 4 ? Incident::IncidentStatus::resolved
                                       : i % 5 >= 2 ? Incident::IncidentStatus::acknowledged
                                                    : Incident::IncidentStatus::active);
            QVERIFY2(same, qPrintable(QStringLiteral("element %1 reads wrong").arg(i)));
        }
    }

    // broken lists the indexes that lose their title in a 3000-element list, and path is the one
    // error expected. However far apart the indexes are and in whatever order they are listed, the
    // lowest one is reported, just as a read in order would find it first.
    void longListReportsItsFirstUnreadableElement_data()
    {
        QTest::addColumn<QList<int>>("broken");
        QTest::addColumn<QString>("path");
        QTest::newRow("the last") << QList<int>{2999} << QStringLiteral("[2999].title");
        QTest::newRow("the first") << QList<int>{0} << QStringLiteral("[0].title");
        QTest::newRow("an early and a late one") << QList<int>{70, 2500} << QStringLiteral("[70].title");
        QTest::newRow("neighbours") << QList<int>{1601, 1600, 1602} << QStringLiteral("[1600].title");
        // An empty list stands for every index from 1500 to 2999; the test fills those in.
        QTest::newRow("every one past the middle") << QList<int>{} << QStringLiteral("[1500].title");
    }
    void longListReportsItsFirstUnreadableElement()
    {
        QFETCH(QList<int>, broken);
        QFETCH(QString, path);
        if (broken.isEmpty()) {
            for (int i = 1500; i < 3000; ++i)
                broken.append(i);
        }
        try {
            decodeJson<QList<Incident>>(parsed(incidentList(3000, broken)));
            QFAIL("an unreadable list was read");
        } catch (const DecodingError& error) {
            // A missing title is reported as KeyNotFound, with the element index and the member
            // name in the path, such as [70].title.
            QCOMPARE(error.kind(), DecodingError::Kind::KeyNotFound);
            QCOMPARE(error.path().toString(), path);
        }
    }

    // resolved_at on its own sets neither resolvedAt nor updatedAt.
    void resolvedAtComesOnlyFromEndedAt()
    {
        const Incident incident = decodeJson<Incident>(
            json(R"({"id":"i","title":"t","created_at":"2025-03-01T14:30:00Z","resolved_at":"2025-03-01T15:00:00Z"})"));
        QCOMPARE(incident.resolvedAt, std::nullopt);
        QCOMPARE(incident.updatedAt, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(StatusRecordsTest)
#include "StatusPageRecordsTest.moc"
