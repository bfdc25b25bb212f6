#pragma once

#include <QString>
#include <QUrl>

// Where a link of a message may lead. Only web and mail addresses may leave the app: http, https
// (with a host) and mailto; a message never opens a local file, a desktop entry or another program.
class MessageLink
{
public:
    static bool isOpenable(const QUrl& url);
    // The address a link opens, or an invalid one when it may not leave the app: a web address as
    // it is; a mail address with its recipients and at most its subject and body. Every other
    // field of a mail address is dropped (some mail clients attach the local file an "attach"
    // field names), and one whose recipients could smuggle a field in is refused.
    static QUrl openableUrl(const QUrl& url);
    // A link's destination as written, read as an address.
    static QUrl url(const QString& destination);
    // The address a link with this destination opens, encoded, or empty when it may not be opened.
    static QString openableHref(const QString& destination);
    // Opens an address of a link the user clicked, if it may leave the app.
    static bool open(const QString& href);
};
