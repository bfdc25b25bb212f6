/*
 * Tests that maintenanceTimelineRows turns a Maintenance's time fields into labelled rows with
 * symbols, in a fixed order. It also tests that the date and time texts follow the default locale
 * in the machine's zone. windowWith builds a window from a status and a letter code of set fields,
 * each at a distinct hour after t0. describe flattens the rows to "Label@hour symbol" strings, so
 * one QCOMPARE checks labels, order, field source and dividers. main sets TZ before the
 * application object exists, so the zone test sees Kolkata time.
 */
#include "MaintenanceTimeline.h"

#include <QLocale>
#include <QTest>

namespace {

// Every field offset is measured from t0, so describe's hour number names the field a row was read
// from: 0 scheduledFor, 1 completedAt, 2 startedAt, 3 createdAt, 4 updatedAt.
const QDateTime t0(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

// One time point per field, an hour apart, so a row's time tells which field it shows.
Maintenance windowWith(const QString& status, const QString& fields)
{
    Maintenance m;
    m.id = QStringLiteral("m1");
    m.title = QStringLiteral("Upgrade");
    m.status = status;
    if (fields.contains(u'S'))
        m.scheduledFor = t0;
    if (fields.contains(u'E'))
        m.completedAt = t0.addSecs(3600);
    if (fields.contains(u's'))
        m.startedAt = t0.addSecs(2 * 3600);
    if (fields.contains(u'c'))
        m.createdAt = t0.addSecs(3 * 3600);
    if (fields.contains(u'u'))
        m.updatedAt = t0.addSecs(4 * 3600);
    return m;
}

// "Label@hour" per row, with "--" for a divider above the row.
QStringList describe(const QList<MaintenanceTimelineRow>& rows)
{
    QStringList out;
    for (const MaintenanceTimelineRow& row : rows) {
        if (row.dividerBefore)
            out.append(QStringLiteral("--"));
        // The offsets are whole hours, so the integer division by 3600 is exact.
        out.append(QStringLiteral("%1@%2 %3").arg(row.label).arg(t0.secsTo(row.at) / 3600).arg(row.symbol));
    }
    return out;
}

} // namespace

class MaintenanceTimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("fields"); // S start, E end, s started, c created, u updated
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a scheduled window shows its planned start and end")
            << "scheduled" << "SE"
            << QStringList{"Scheduled Start@0 calendar.badge.clock", "Scheduled End@1 calendar.badge.minus"};
        // With status completed the end is labelled Completed and listed after Started, although
        // its hour (1) is earlier than Started's (2), so row order follows field kind, not time.
        QTest::newRow("a completed window shows its end once, as Completed")
            << "completed" << "SEs"
            << QStringList{"Scheduled Start@0 calendar.badge.clock", "Started@2 play.circle", "Completed@1 checkmark.circle"};
        QTest::newRow("a running window shows the end still as planned")
            << "in_progress" << "Es" << QStringList{"Scheduled End@1 calendar.badge.minus", "Started@2 play.circle"};
        // "Completed" with a capital is not the completed status, so the end keeps its planned
        // label.
        QTest::newRow("another status text keeps the end planned")
            << "Completed" << "E" << QStringList{"Scheduled End@1 calendar.badge.minus"};
        QTest::newRow("no time points: an empty timeline") << "scheduled" << "" << QStringList{};
        // The divider is tied to the Created row, not to the rows before it: with only created and
        // updated set it still leads the list.
        QTest::newRow("a divider comes with Created")
            << "scheduled" << "cu"
            << QStringList{"--", "Created@3 plus.circle", "Updated@4 arrow.triangle.2.circlepath"};
        QTest::newRow("no divider without Created")
            << "scheduled" << "u" << QStringList{"Updated@4 arrow.triangle.2.circlepath"};
        QTest::newRow("all rows in order")
            << "scheduled" << "SEscu"
            << QStringList{"Scheduled Start@0 calendar.badge.clock", "Scheduled End@1 calendar.badge.minus",
                           "Started@2 play.circle", "--", "Created@3 plus.circle",
                           "Updated@4 arrow.triangle.2.circlepath"};
    }
    void rows()
    {
        QFETCH(QString, status);
        QFETCH(QString, fields);
        QFETCH(QStringList, rows);
        QCOMPARE(describe(maintenanceTimelineRows(windowWith(status, fields))), rows);
    }

    void datesAndTimesAreTheLocalesInTheMachinesZone()
    {
        // The default locale is set to US English only for this check and set back to C after it,
        // so other tests see C formats.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // 23:30 UTC is the next day at 05:00 in India (the test runs with TZ=Asia/Kolkata).
        const QDateTime at(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC);
        QCOMPARE(maintenanceDateText(at), QStringLiteral("3/2/25"));
        QCOMPARE(maintenanceTimeText(at), QStringLiteral("5:00 AM"));
        QLocale::setDefault(QLocale::c());
    }
};

int main(int argc, char** argv)
{
    // TZ is set and tzset called before QCoreApplication is constructed, so local-time conversions
    // use the zone the date test expects.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QCoreApplication app(argc, argv);
    MaintenanceTimelineTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MaintenanceTimelineTest.moc"
