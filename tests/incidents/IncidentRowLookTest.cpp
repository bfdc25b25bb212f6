// What an Incidents tab row shows, decided from the incident alone; the row's delegate paints it.
#include "IncidentRowLook.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <optional>

using Status = Incident::IncidentStatus;

namespace {

Incident incident(Status status, std::optional<QString> severity)
{
    Incident i;
    i.id = QStringLiteral("i1");
    i.title = QStringLiteral("Payments failing");
    i.status = status;
    i.severityName = std::move(severity);
    i.createdAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
    return i;
}

} // namespace

class IncidentRowLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rows_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<std::optional<QString>>("severity");
        QTest::addColumn<Tint>("statusTint");
        QTest::addColumn<std::optional<QString>>("severityBadge");
        QTest::addColumn<Tint>("severityTint");
        QTest::addColumn<QString>("accessibleText");
        QTest::newRow("an active critical incident is red with a red badge")
            << Status::active << std::optional<QString>(QStringLiteral("critical")) << Tint::red
            << std::optional<QString>(QStringLiteral("Critical")) << Tint::red
            << "Payments failing, Active, Severity Critical, 3/1/25";
        QTest::newRow("a missing severity shows no badge")
            << Status::resolved << std::optional<QString>() << Tint::green << std::optional<QString>() << Tint::gray
            << "Payments failing, Resolved, 3/1/25";
        QTest::newRow("an empty severity shows an empty gray badge")
            << Status::acknowledged << std::optional<QString>(QString()) << Tint::orange
            << std::optional<QString>(QString()) << Tint::gray << "Payments failing, Acknowledged, Severity , 3/1/25";
        QTest::newRow("a severity is capitalised per word and coloured by its whole name")
            << Status::completed << std::optional<QString>(QStringLiteral("MAJOR outage")) << Tint::green
            << std::optional<QString>(QStringLiteral("Major Outage")) << Tint::gray
            << "Payments failing, Completed, Severity Major Outage, 3/1/25";
    }

    void rows()
    {
        QFETCH(Status, status);
        QFETCH(std::optional<QString>, severity);
        QFETCH(std::optional<QString>, severityBadge);
        QFETCH(Tint, statusTint);
        QFETCH(Tint, severityTint);
        const IncidentRowLook look = IncidentRowLook::of(incident(status, severity));
        QCOMPARE(look.statusTint, statusTint);
        QCOMPARE(look.title, QStringLiteral("Payments failing"));
        QCOMPARE(look.createdDate, QStringLiteral("3/1/25"));
        QTEST(look.accessibleText(), "accessibleText");

        QWidget widget;
        const BadgeLook badge = look.statusBadge(&widget);
        QCOMPARE(badge.text, look.statusLabel);
        QCOMPARE(badge.colour, tintColor(statusTint, &widget));
        QCOMPARE(look.severityBadge(&widget).has_value(), severityBadge.has_value());
        if (severityBadge) {
            QCOMPARE(look.severityBadge(&widget)->text, *severityBadge);
            QCOMPARE(look.severityBadge(&widget)->colour, tintColor(severityTint, &widget));
        }
    }
};

QTEST_MAIN(IncidentRowLookTest)
#include "IncidentRowLookTest.moc"
