/*
 * Table-driven check that a maintenance status string maps to a badge label, a tint, and at most
 * one one-click action on the detail screen. Each row of looks_data feeds looks, which compares
 * maintenanceStatusLabel, maintenanceStatusColor and MaintenanceDetailView's offersStart and
 * offersComplete with the expected columns. Only the exact lower-case spellings scheduled,
 * in_progress and completed match a known status. Any other text is gray and gets a label built
 * from capitalised words.
 */
#include "MaintenanceDetailView.h"
#include "MaintenanceStatusStyle.h"
#include "MarqueeText.h"

#include <QApplication>
#include <QTest>

class MaintenanceStatusStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // Matching is exact and case-sensitive: "Scheduled" and "SCHEDULED" fall to gray although
    // their label reads like the known one. A space in place of the underscore is not in_progress
    // either.
    void looks_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("actions"); // the one-click action the detail screen offers
        QTest::newRow("scheduled is blue and can start") << "scheduled" << "Scheduled" << Tint::blue << "start";
        QTest::newRow("in_progress is yellow and can complete") << "in_progress" << "In Progress" << Tint::yellow << "complete";
        QTest::newRow("completed is green and offers nothing") << "completed" << "Completed" << Tint::green << "";
        QTest::newRow("a capital first letter matches no status") << "Scheduled" << "Scheduled" << Tint::gray << "";
        QTest::newRow("all capitals match no status") << "SCHEDULED" << "Scheduled" << Tint::gray << "";
        QTest::newRow("another word is capitalised in gray") << "cancelled" << "Cancelled" << Tint::gray << "";
        // Each word keeps only its first letter upper case, so "on HOLD now" becomes "On Hold
        // Now".
        QTest::newRow("each word is capitalised, the rest lower case") << "on HOLD now" << "On Hold Now" << Tint::gray << "";
        QTest::newRow("an in-progress spelling with a space is not in_progress") << "in progress" << "In Progress" << Tint::gray << "";
        // The 200000-character row expects the label cut to MarqueeText::longestLine characters,
        // the first upper case, with one trailing character 0x2026 appended.
        QTest::newRow("an empty status reads empty in gray") << "" << "" << Tint::gray << "";
        // A badge is measured and drawn whole, a detail screen's at every paint.
        QTest::newRow("a status as long as a message is cut in its badge")
            << QString(200000, u'x') << QString(u'X' + QString(MarqueeText::longestLine - 1, u'x') + QChar(0x2026))
            << Tint::gray << "";
    }
    void looks()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(Tint, tint);
        QFETCH(QString, actions);
        QCOMPARE(maintenanceStatusLabel(status), label);
        QCOMPARE(maintenanceStatusColor(status), tint);
        // actions is a single string, so a row can expect at most one of start and complete; an
        // empty string expects neither.
        QCOMPARE(MaintenanceDetailView::offersStart(status), actions == u"start");
        QCOMPARE(MaintenanceDetailView::offersComplete(status), actions == u"complete");
    }
};

QTEST_MAIN(MaintenanceStatusStyleTest)
#include "MaintenanceStatusStyleTest.moc"
