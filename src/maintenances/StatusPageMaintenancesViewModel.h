#pragma once

#include "Maintenance.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class StatusPageAPI;

// The list of one page's maintenance windows, read from the account's whole list and kept in the
// service's order. Creating it sends no request and cannot fail; it starts empty. The tab patches
// it after an action instead of reloading.
class StatusPageMaintenancesViewModel : public QObject
{
    Q_OBJECT

public:
    // What the tab shows, the first that applies: a spinner while the first load runs, the error
    // panel when loading failed with nothing listed, the empty panel, else the rows. A failed
    // reload over listed rows keeps the rows and shows no error.
    enum class Content { loading, error, empty, list };
    Q_ENUM(Content)

    // `api` is not owned and must outlive the loads.
    StatusPageMaintenancesViewModel(const QString& pageId, StatusPageAPI* api, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Maintenance>& maintenances() const { return m_maintenances; }
    bool isLoading() const { return m_isLoading; }
    // The description of the last load's failure; cleared when a load starts.
    const std::optional<QString>& error() const { return m_error; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    Content content() const;

    // Starts a load and returns at once. Loads may overlap; only the newest one's answer is
    // applied, so an older answer arriving late never replaces a newer list, and the model
    // counts as loading until the newest one ends.
    void loadMaintenances();

    // The patches the tab applies with what a detail screen or the new-maintenance form reports.
    // Replaces the first window with that id, in place; nothing when none has it.
    void replaceMaintenance(const Maintenance& updated);
    // Removes every window with that id.
    void removeMaintenance(const QString& id);
    // Puts the window first, whatever its page, even when its id is listed already.
    void insertMaintenance(const Maintenance& created);

Q_SIGNALS:
    // Any of the list, the loading flag or the error changed.
    void changed();

private:
    QCoro::Task<> load(quint64 generation);

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    QList<Maintenance> m_maintenances;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
    quint64 m_generation = 0;
};
