/*
 * Checks how a MaintenanceDraft is built and when it may be saved, all against one fixed instant.
 * A fresh draft opens a one-hour window from now, and an edit draft copies the title and message
 * and fills any missing start or end from now. isSaveableNew and isSaveableEdit both need a
 * non-blank title, but only the new form also needs the end to be after the start. sentMessage
 * leaves out only an empty message.
 */
#include "MaintenanceDraft.h"

#include <QTest>

namespace {

// A fixed UTC instant stands in for the clock, so every expected time is derived from it and the
// tests do not depend on when they run.
const QDateTime now(QDate(2025, 3, 1), QTime(12, 0, 30), Qt::UTC);

} // namespace

class MaintenanceDraftTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewWindowRunsAnHourFromNow()
    {
        const MaintenanceDraft draft = MaintenanceDraft::fresh(now);
        QCOMPARE(draft.start, now);
        QCOMPARE(draft.end, now.addSecs(3600));
        QVERIFY(draft.title.isEmpty());
        QVERIFY(draft.message.isEmpty());
        QVERIFY(draft.endsAfterStart());
        // The title is empty, so a new draft is not yet saveable even though its window is valid.
        QVERIFY(!draft.isSaveableNew()); // until a title is typed
    }

    void editDefaults_data()
    {
        // A negative value leaves that date unset on the Maintenance, so the draft must supply its
        // own default.
        QTest::addColumn<int>("startHours"); // from now; -1 for none
        QTest::addColumn<int>("endHours");   // from now; -1 for none
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("the window's own start and end") << 2 << 5 << now.addSecs(2 * 3600) << now.addSecs(5 * 3600);
        QTest::newRow("no dates: now and an hour later") << -1 << -1 << now << now.addSecs(3600);
        // The default end counts from now, not from the start, so here the end at 1h comes before
        // the start at 168h.
        QTest::newRow("a start a week ahead and no end: the end is an hour from now, not from the start")
            << 7 * 24 << -1 << now.addSecs(7 * 24 * 3600) << now.addSecs(3600);
        QTest::newRow("an end and no start: the start is now") << -1 << 3 << now << now.addSecs(3 * 3600);
    }
    void editDefaults()
    {
        QFETCH(int, startHours);
        QFETCH(int, endHours);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        Maintenance m;
        m.id = QStringLiteral("m1");
        // The padding checks that editing copies the title untrimmed.
        m.title = QStringLiteral(" Upgrade ");
        if (startHours >= 0)
            m.scheduledFor = now.addSecs(startHours * 3600);
        if (endHours >= 0)
            m.completedAt = now.addSecs(endHours * 3600);
        const MaintenanceDraft draft = MaintenanceDraft::editing(m, now);
        QCOMPARE(draft.title, QStringLiteral(" Upgrade "));
        QCOMPARE(draft.message, QString());
        QCOMPARE(draft.start, start);
        QCOMPARE(draft.end, end);
    }

    void editDefaultsTakeTheMessage()
    {
        Maintenance m;
        m.message = QStringLiteral("  body\n");
        QCOMPARE(MaintenanceDraft::editing(m, now).message, QStringLiteral("  body\n"));
    }

    void saveRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("endSeconds"); // end minus start
        QTest::addColumn<bool>("edit");      // the edit form may save it
        QTest::addColumn<bool>("create");    // the new-maintenance form may save it
        QTest::newRow("a title and an end after the start") << "Upgrade" << 60 << true << true;
        QTest::newRow("a title with blanks around is fine") << " \tUpgrade " << 1 << true << true;
        QTest::newRow("only spaces and tabs is blank") << " \t " << 60 << false << false;
        // U+00A0 and U+3000 count as blank here, while the next row requires a lone "\n" to count
        // as a title.
        QTest::newRow("a no-break space is blank") << QStringLiteral("\u00a0\u3000") << 60 << false << false;
        QTest::newRow("a line break is not blank") << "\n" << 60 << true << true;
        QTest::newRow("empty") << "" << 60 << false << false;
        // With endSeconds 0 or -60, only the edit form accepts the draft, so only the new form
        // requires the end to be strictly after the start.
        QTest::newRow("an end equal to the start: an edit leaves it to the service") << "Upgrade" << 0 << true << false;
        QTest::newRow("an end before the start: an edit leaves it to the service") << "Upgrade" << -60 << true << false;
    }
    void saveRule()
    {
        QFETCH(QString, title);
        QFETCH(int, endSeconds);
        QFETCH(bool, edit);
        QFETCH(bool, create);
        // The fields are given in the order title, message, start, end.
        const MaintenanceDraft draft{title, QString(), now, now.addSecs(endSeconds)};
        QCOMPARE(draft.isSaveableEdit(), edit);
        QCOMPARE(draft.isSaveableNew(), create);
    }

    void sentMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        // Only an empty message yields no value; whitespace is sent exactly as typed.
        QTest::newRow("empty is left out") << "" << false;
        QTest::newRow("spaces are sent as typed") << "   " << true;
        QTest::newRow("text is sent as typed") << " a\n" << true;
    }
    void sentMessage()
    {
        QFETCH(QString, message);
        QFETCH(bool, sent);
        // Start equals end here, so only the message decides the result.
        const MaintenanceDraft draft{QStringLiteral("t"), message, now, now};
        QCOMPARE(draft.sentMessage().has_value(), sent);
        if (sent)
            QCOMPARE(*draft.sentMessage(), message);
    }
};

// No QApplication is needed because nothing here touches widgets or fonts.
QTEST_GUILESS_MAIN(MaintenanceDraftTest)
#include "MaintenanceDraftTest.moc"
