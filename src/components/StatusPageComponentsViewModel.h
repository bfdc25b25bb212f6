#pragma once

#include "Component.h"
#include "ComponentGroup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

#include "StatusPageAPI.h"

// The lists of one page's components and component groups, loaded by the Components tab each time
// it is shown, on refresh and on "Retry". It keeps only the page's id. Creating it sends no
// request and cannot fail; it starts empty.
//
// A load asks for the groups and the components at once. The components are shown as soon as
// they arrive; a failed groups request only leaves the groups empty. A failed components request
// cancels the groups request, empties both lists and raises the error alert, whose text depends on
// the service's answer.
class StatusPageComponentsViewModel : public QObject
{
    Q_OBJECT

public:
    // What the tab shows, in this order of precedence.
    enum class Content { loading, error, empty, list };

    // `api` is not owned; without one a load asks nothing and changes nothing.
    StatusPageComponentsViewModel(const QString& pageId, StatusPageAPI* api, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Component>& components() const { return m_components; }
    const QList<ComponentGroup>& componentGroups() const { return m_componentGroups; }
    bool isLoading() const { return m_isLoading; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // A failed load keeps showing as a failure (its error panel with "Retry") after the alert
    // is closed, until the next load starts: an empty list would claim the page has no
    // components.
    Content content() const;

    // Starts a load and returns at once. Loads may overlap; each writes its outcome when it
    // ends, in the order the answers arrive.
    void loadComponents();
    // The user closed the error alert.
    void dismissErrorAlert();

    // The detail view saved `updated`: the first component with its id takes its place.
    void replaceComponent(const Component& updated);
    // The detail view deleted `deleted`: every component with its id goes.
    void removeComponent(const Component& deleted);

    // The alert text of a failed components request.
    static QString loadErrorMessage(std::exception_ptr error);

Q_SIGNALS:
    void componentsChanged();
    void componentGroupsChanged();
    void isLoadingChanged(bool isLoading);
    void showErrorAlertChanged(bool showErrorAlert);
    void errorMessageChanged();

private:
    QCoro::Task<> load();
    void setComponents(QList<Component> components);
    void setComponentGroups(QList<ComponentGroup> groups);
    void setIsLoading(bool isLoading);
    void setShowErrorAlert(bool show);
    void setErrorMessage(std::optional<QString> message);

    QString m_pageId;
    QPointer<StatusPageAPI> m_api;
    QList<Component> m_components;
    QList<ComponentGroup> m_componentGroups;
    bool m_isLoading = false;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
};
