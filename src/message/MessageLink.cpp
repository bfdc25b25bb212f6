#include "MessageLink.h"

#include "ExternalLink.h"

#include <QDesktopServices>
#include <QStringList>

#include <optional>

bool MessageLink::isOpenable(const QUrl& url)
{
    return openableUrl(url).isValid();
}

namespace {

// A mail address rebuilt from its recipients, subject and body alone. The recipients hold no
// character that a mail client splitting the address by hand could take for the start of a field
// or decode into one (a "#" goes in escaped, and at worst ends the address for such a client);
// the subject and body are encoded again so that no separator in them stays literal.
QUrl mailAddress(const QUrl& url)
{
    if (!url.authority().isEmpty())
        return {};
    const QString recipients = url.path(QUrl::FullyDecoded);
    if (recipients.isEmpty())
        return {};
    for (QChar c : recipients) {
        if (c < u' ' || c == u'\x7f' || c == u'?' || c == u'&' || c == u'%')
            return {};
    }
    QStringList kept;
    std::optional<QString> subject;
    std::optional<QString> body;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QStringView field : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = field.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding(field.left(equals < 0 ? field.size() : equals).toUtf8());
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(field.sliced(equals + 1).toUtf8());
        std::optional<QString>* slot = nullptr;
        if (name.compare(QLatin1String("subject"), Qt::CaseInsensitive) == 0)
            slot = &subject;
        else if (name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0)
            slot = &body;
        if (slot && !*slot)
            *slot = value;
    }
    if (subject)
        kept << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(*subject));
    if (body)
        kept << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(*body));

    QUrl address;
    address.setScheme(QStringLiteral("mailto"));
    address.setPath(recipients);
    if (!kept.isEmpty())
        address.setQuery(kept.join(u'&'), QUrl::StrictMode);
    return address.isValid() ? address : QUrl();
}

} // namespace

QUrl MessageLink::openableUrl(const QUrl& url)
{
    if (!url.isValid())
        return {};
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return mailAddress(url);
    if (ExternalLink::isWebAddress(url))
        return url;
    return {};
}

QUrl MessageLink::url(const QString& destination)
{
    return QUrl(destination.trimmed(), QUrl::TolerantMode);
}

QString MessageLink::openableHref(const QString& destination)
{
    const QUrl address = openableUrl(url(destination));
    return address.isValid() ? QString::fromLatin1(address.toEncoded()) : QString();
}

bool MessageLink::open(const QString& href)
{
    const QUrl address = openableUrl(QUrl(href, QUrl::StrictMode));
    if (!address.isValid())
        return false;
    if (ExternalLink::isWebAddress(address))
        return ExternalLink::open(address);
    return QDesktopServices::openUrl(address);
}
