#pragma once

#include <QObject>
#include <QString>

// In-process messages between the tray menu and the dashboard window. Main thread only.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    // The application's centre, made on first use and owned by the application object.
    static NotificationCenter *defaultCenter();

    void postOpenStatusPage(const QString &pageId) { Q_EMIT openStatusPage(pageId); }
    void postOpenIncident(const QString &incidentId) { Q_EMIT openIncident(incidentId); }

Q_SIGNALS:
    // The user chose a status page in the tray menu; the dashboard shows that page.
    void openStatusPage(const QString &pageId);
    // Defined for incidents the same way; nothing posts or observes it yet.
    void openIncident(const QString &incidentId);

private:
    using QObject::QObject;
};
