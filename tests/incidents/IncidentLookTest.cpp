// The look of an incident's status and severity, shared by the rows and the incident screen.
#include "IncidentLook.h"
#include "MarqueeText.h"

#include <QTest>

using Status = Incident::IncidentStatus;

class IncidentLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Colours follow the whole name, compared without case: "CRITICAL" and "Major" match.
    // "critical " with a trailing space and the empty name fall to gray, like any unknown name.
    void severityColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("critical is red") << "critical" << Tint::red;
        QTest::newRow("capitals compare as lower case") << "CRITICAL" << Tint::red;
        QTest::newRow("major is orange") << "Major" << Tint::orange;
        QTest::newRow("minor is yellow") << "minor" << Tint::yellow;
        QTest::newRow("maintenance is blue") << "maintenance" << Tint::blue;
        QTest::newRow("a trailing space is another name") << "critical " << Tint::gray;
        QTest::newRow("the empty name is gray") << "" << Tint::gray;
        QTest::newRow("any other name is gray") << "sev1" << Tint::gray;
    }

    void severityColours()
    {
        QFETCH(QString, name);
        QFETCH(Tint, tint);
        QCOMPARE(severityColor(name), tint);
    }

    void statuses_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        // Each status has one tint, shared by its colour and its symbol. Resolved and completed
        // share green and the same symbol.
        QTest::newRow("active") << Status::active << Tint::red << "Active" << "exclamationmark.triangle.fill";
        QTest::newRow("acknowledged") << Status::acknowledged << Tint::orange << "Acknowledged" << "eye.fill";
        QTest::newRow("resolved") << Status::resolved << Tint::green << "Resolved" << "checkmark.seal.fill";
        QTest::newRow("completed") << Status::completed << Tint::green << "Completed" << "checkmark.seal.fill";
    }

    void statuses()
    {
        QFETCH(Status, status);
        QFETCH(Tint, tint);
        QFETCH(QString, label);
        QFETCH(QString, symbol);
        QCOMPARE(incidentStatusColor(status), tint);
        QCOMPARE(incidentStatusLabel(status), label);
        QCOMPARE(incidentStatusSymbol(status), (SymbolStyle{symbol, tint}));
    }

    void severityLabelsCapitaliseEachWord()
    {
        // Each word gets a capital first letter and the rest in lower case; an empty name stays
        // empty.
        QCOMPARE(severityLabel(QStringLiteral("MAJOR outage")), QStringLiteral("Major Outage"));
        QCOMPARE(severityLabel(QString()), QString());
        // A badge is measured and drawn whole, a detail screen's at every paint.
        QCOMPARE(severityLabel(QString(200000, u'x')),
                 QString(u'X' + QString(MarqueeText::longestLine - 1, u'x') + QChar(0x2026)));
    }
};

QTEST_MAIN(IncidentLookTest)
#include "IncidentLookTest.moc"
