// What a Maintenances tab row shows, decided from the window alone; the row's delegate paints it.
#include "MaintenanceRowLook.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <optional>

class MaintenanceRowLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("accessibleText");
        QTest::newRow("a planned window shows its start's date")
            << "scheduled" << true << Tint::blue << "Kernel, Scheduled, starts 3/3/25";
        QTest::newRow("a window without a planned start shows no date")
            << "in_progress" << false << Tint::yellow << "Kernel, In Progress";
        QTest::newRow("another status reads capitalised, in gray")
            << "cancelled" << false << Tint::gray << "Kernel, Cancelled";
    }

    void rows()
    {
        QFETCH(QString, status);
        QFETCH(bool, planned);
        QFETCH(Tint, tint);
        Maintenance m;
        m.id = QStringLiteral("m1");
        m.title = QStringLiteral("Kernel");
        m.status = status;
        if (planned)
            m.scheduledFor = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
        const MaintenanceRowLook look = MaintenanceRowLook::of(m);
        QCOMPARE(look.statusTint, tint);
        QCOMPARE(look.title, QStringLiteral("Kernel"));
        QCOMPARE(look.scheduledDate.has_value(), planned);
        QTEST(look.accessibleText(), "accessibleText");

        QWidget widget;
        const BadgeLook badge = look.statusBadge(&widget);
        QCOMPARE(badge.text, look.statusLabel);
        QCOMPARE(badge.colour, tintColor(tint, &widget));
    }
};

QTEST_MAIN(MaintenanceRowLookTest)
#include "MaintenanceRowLookTest.moc"
