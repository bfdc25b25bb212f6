#pragma once

#include "Monitor.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The list of one page's monitors, loaded by the Monitors tab while it is shown. `performingActions`
// holds the ids of monitors with an action under way.
// It keeps only the page's id. Creating it sends no request and cannot fail; it starts empty.
class StatusPageMonitorsViewModel : public QObject
{
    Q_OBJECT

public:
    explicit StatusPageMonitorsViewModel(const QString& pageId, QObject* parent = nullptr);

    QString pageId() const { return m_pageId; }
    const QList<Monitor>& monitors() const { return m_monitors; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const QSet<QString>& performingActions() const { return m_performingActions; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

private:
    QString m_pageId;
    QList<Monitor> m_monitors;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QSet<QString> m_performingActions;
    bool m_showErrorAlert = false;
    std::optional<QString> m_errorMessage;
};
