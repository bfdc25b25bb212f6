#pragma once

#include "Component.h"
#include "ComponentGroup.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The lists of one page's components and component groups, loaded by the Components tab while it
// is shown.
// It keeps only the page's id. Creating it sends no request and cannot fail; it starts empty.
class StatusPageComponentsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit StatusPageComponentsViewModel(const QString& pageId, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Component>& components() const { return m_components; }
    const QList<ComponentGroup>& componentGroups() const { return m_componentGroups; }
    bool isLoading() const { return m_isLoading; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

private:
    QString m_pageId;
    QList<Component> m_components;
    QList<ComponentGroup> m_componentGroups;
    bool m_isLoading = false;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
};
