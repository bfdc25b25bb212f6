#pragma once

#include "DashboardSnapshot.h"
#include "Tint.h"

#include <QStringList>
#include <QWidget>

class QLabel;

// The first row of the dashboard's list: the whole account as a coloured symbol, a headline and a
// line of counts. Its symbols and colours are its own, not those of the tray or the page rows.
class DashboardOperationalSummary : public QWidget
{
    Q_OBJECT

public:
    struct Figures
    {
        AppStateManager::OverallStatus overallStatus = AppStateManager::OverallStatus::unknown;
        qint64 statusPageCount = 0;
        qint64 affectedPageCount = 0;
        qint64 activeIncidentCount = 0;
        qint64 activeMaintenanceCount = 0;
        qint64 scheduledMaintenanceCount = 0;
        bool isStale = false;

        bool operator==(const Figures&) const = default;
    };

    static Figures figures(const DashboardSnapshot& snapshot);
    static SymbolStyle symbol(const Figures& figures);
    static QString headline(const Figures& figures);
    static QStringList details(const Figures& figures);
    // The details as shown: joined with " · ".
    static QString detailsLine(const Figures& figures);

    explicit DashboardOperationalSummary(const Figures& figures, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Colours the symbol, the headline and the details from the palette of now, so they follow a
    // switch between light and dark.
    void paintColours();
    // Shows the headline cut with an ellipsis when the row is too narrow for it.
    void fitHeadline();

    QLabel* m_symbol;
    QLabel* m_headline;
    QLabel* m_details;
    SymbolStyle m_style;
    QString m_headlineText;
};
