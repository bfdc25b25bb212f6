#pragma once

#include <QObject>
#include <QUrl>

// Receives what the app would hand to the browser (install it with QDesktopServices::setUrlHandler
// for "https"/"http"), so no test ever opens one.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};
