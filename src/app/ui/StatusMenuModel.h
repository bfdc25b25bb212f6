#pragma once

#include "AppStateManager.h"
#include "Incident.h"
#include "StatusPage.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the tray item shows, decided from a snapshot of the application state and "now": the
// icon's symbol, its description and tooltip, and the menu's entries in order. Pure, so it is
// tested without a tray; StatusItemController only draws it.
class StatusMenuModel
{
public:
    struct Snapshot
    {
        AppStateManager::OverallStatus overallStatus = AppStateManager::OverallStatus::unknown;
        std::optional<QDateTime> lastRefresh;
        bool isReachable = true;
        bool hasRefreshError = false;
        QList<StatusPage> statusPages;
        QList<Incident> incidents;

        static Snapshot of(const AppStateManager &state);
    };

    enum class Command { none, openStatusPage, refresh, openDashboard, checkForUpdates, quit };

    struct Entry
    {
        bool separator = false;
        // As the user reads it: service text is kept verbatim ("R&D" stays "R&D").
        QString title;
        bool enabled = false;
        Command command = Command::none;
        // The key shown beside a command ("R" for Ctrl+R), or empty.
        QString shortcutKey;
        // Pages only: the page's id, its status dot colour and its status text.
        QString pageId;
        QColor dotColor;
        QString toolTip;

        bool operator==(const Entry &) const = default;
    };

    struct Content
    {
        QString symbol;
        QString description;
        QString toolTip;
        QList<Entry> entries;
    };

    static Content contentFor(const Snapshot &snapshot, const QDateTime &now);
    static QString statusTooltip(const Snapshot &snapshot, const QDateTime &now);

    static QString symbolFor(AppStateManager::OverallStatus status);
    static QString descriptionFor(AppStateManager::OverallStatus status);
    static QString titleFor(AppStateManager::OverallStatus status);
    static QColor dotColorFor(StatusPage::StatusPageStatus status);
    static QString pageStatusText(StatusPage::StatusPageStatus status);

    // At most this many open incidents are listed.
    static constexpr int maximumIncidents = 5;
};
