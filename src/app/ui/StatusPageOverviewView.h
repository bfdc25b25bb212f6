#pragma once

#include "Incident.h"
#include "Maintenance.h"
#include "StatusPage.h"
#include "Tint.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

#include <optional>

class ActivityListModel;
class AppStateManager;
class QGroupBox;
class QLabel;
class RowListView;

// The Overview tab of a page: its status, public address and dates, its active incidents and
// running maintenances (filtered from the application state's lists), its description and its
// uptime figures. Read-only; it never asks the service and redraws whenever the state changes.
class StatusPageOverviewView : public QScrollArea
{
    Q_OBJECT

public:
    struct ActivityRow
    {
        QString key; // the record's kind and id: "incident:<id>", "maintenance:<id>"
        SymbolStyle symbol;
        QString title;
        QString caption;

        bool operator==(const ActivityRow&) const = default;
    };

    struct UptimeRow
    {
        QString label;
        QString uptime;   // "99.95%" or "Unavailable"
        Tint uptimeTint = Tint::secondary;
        QString incidents; // "2 incidents", or empty when the count is unknown

        bool operator==(const UptimeRow&) const = default;
    };

    // What the tab shows, decided from the page and the state's lists.
    struct Content
    {
        SymbolStyle statusSymbol;
        QString statusWord;
        bool hasPageDetails = false;
        std::optional<QUrl> publicUrl;
        std::optional<QDateTime> lastUpdated;
        std::optional<QDateTime> created;
        QList<ActivityRow> activity; // empty: "No active incidents or maintenance"
        std::optional<QString> about;
        QList<UptimeRow> uptime;
    };

    static Content content(const StatusPage& page, const QList<Incident>& incidents,
                           const QList<Maintenance>& maintenances);

    static QList<Incident> activeIncidents(const StatusPage& page, const QList<Incident>& incidents);
    static QList<Maintenance> activeMaintenances(const StatusPage& page, const QList<Maintenance>& maintenances);
    static QString periodLabel(const QString& period);
    static QString uptimeText(double uptime);
    static QString incidentCountText(qint64 count);
    // The text of the public-address link: the host, decoded, or the whole address without one.
    // Only web addresses (ExternalLink) become links; anything else is shown as text.
    static QString publicUrlText(const QUrl& url);
    // How long ago `date` was, in the two largest units: "3 hours, 5 minutes".
    static QString elapsedText(const QDateTime& date, const QDateTime& now);

    StatusPageOverviewView(const StatusPage& page, AppStateManager* appState, QWidget* parent = nullptr);

    const StatusPage& page() const { return m_page; }
    void setPage(const StatusPage& page);

    // The "Current Activity" list, one row per active item (its model is an ActivityListModel).
    RowListView* activityList() const { return m_activityList; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRedraw();
    void redraw();
    void updateElapsed();
    QWidget* buildHeader(const Content& content);
    QWidget* buildPageDetails(const Content& content);
    QGroupBox* buildActivityBox();
    void updateActivity(const Content& content);
    QWidget* buildAbout(const QString& description);
    QWidget* buildUptime(const Content& content);

    StatusPage m_page;
    QPointer<AppStateManager> m_appState;
    bool m_redrawPending = false;
    QWidget* m_column = nullptr;
    // The sections built anew on each redraw; the activity box stays and takes the new rows.
    QList<QPointer<QWidget>> m_sections;
    QGroupBox* m_activityBox = nullptr;
    QWidget* m_noActivity = nullptr;
    ActivityListModel* m_activityModel = nullptr;
    RowListView* m_activityList = nullptr;
    QPointer<QLabel> m_lastUpdatedLabel;
    std::optional<QDateTime> m_lastUpdated;
    QTimer m_elapsedTimer;
};
