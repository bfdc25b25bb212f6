/*
 * Checks a release feed when the user asks and shows whether a newer version exists.
 * checkForUpdates starts runUserCheck, which awaits check: check validates the feed address,
 * fetches it under a deadline and a size cap, turns network and HTTP failures into user-facing
 * text, and passes the body to parseFeed, which picks the highest valid version among the items.
 * The result is emitted as checkFinished and then shown by the presenter or by a plain-text
 * message box. m_checking, m_activeReply, m_openBox and m_destroying are shared between these
 * steps and the destructor, so a check still pending when the controller dies ends without
 * touching it.
 */
#include "UpdateController.h"

#include "Alerts.h"

#include "AppVersion.h"
#include "ExternalLink.h"

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// A feed is a few kilobytes; anything far larger is not one.
constexpr qint64 maximumFeedBytes = 1024 * 1024;

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Only https; plain http only to this machine, where the tests' feed runs.
bool isAllowedFeed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

UpdateController::CheckResult failure(const QString &error)
{
    UpdateController::CheckResult result;
    result.kind = UpdateController::CheckResult::Kind::failed;
    result.error = error;
    return result;
}

// Non-numeric parts become 0. isVersion limits each part to nine digits, so each part fits.
QList<qulonglong> versionParts(const QString &version)
{
    QList<qulonglong> parts;
    for (const QString &part : version.split(QLatin1Char('.')))
        parts.append(part.toULongLong());
    return parts;
}

} // namespace

UpdateController::UpdateController(QUrl feedUrl, QString currentVersion, QObject *parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)), m_currentVersion(std::move(currentVersion))
{
}

UpdateController::~UpdateController()
{
    // This is set before the abort because aborting finishes the reply, which can resume the
    // pending check. The flag makes check and runUserCheck return without touching members that
    // are being destroyed.
    m_destroying = true;
    if (m_activeReply)
        m_activeReply->abort();
    if (m_openBox)
        m_openBox->deleteLater();
}

UpdateController *UpdateController::createForApplication(QObject *parent)
{
    return new UpdateController(QUrl(QStringLiteral(SENTREL_UPDATE_FEED_URL)), AppVersion::version(), parent);
}

void UpdateController::setDialogParent(QWidget *parent)
{
    m_dialogParent = parent;
}

void UpdateController::checkForUpdates()
{
    // Before startUpdater, and while a check runs, a request is dropped, so at most one user check
    // is pending.
    if (!m_started || m_checking)
        return;
    runUserCheck();
}

QCoro::Task<> UpdateController::runUserCheck()
{
    // If the controller dies during the await, this returns at once: m_checking stays set and
    // nothing is emitted or shown.
    QPointer<UpdateController> self(this);
    m_checking = true;
    const CheckResult result = co_await check();
    if (!self || m_destroying)
        co_return;
    m_checking = false;
    Q_EMIT checkFinished(result);
    showResult(result);
}

QCoro::Task<UpdateController::CheckResult> UpdateController::check()
{
    if (!isAllowedFeed(m_feedUrl))
        co_return failure(tr("The update feed address is not a secure (https) address."));

    QPointer<UpdateController> self(this);
    QNetworkRequest request(m_feedUrl);
    // No credentials of any kind go to the update server, and it cannot send us elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Same-origin redirects are still followed, up to five. Going past that gives
    // TooManyRedirectsError, which is reported below.
    request.setMaximumRedirectsAllowed(5);

    QNetworkReply *reply = m_network.get(request);
    m_activeReply = reply;
    bool timedOut = false;
    bool tooLarge = false;
    // The timer and both flags live in the coroutine frame, so the lambdas' references stay valid
    // until the await returns. Both connections use reply as context and end with it.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    // total is -1 when the server sends no length, so then only the bytes received count against
    // the 1 MiB cap.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
        if (received > maximumFeedBytes || total > maximumFeedBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    deadline.start(m_timeout);

    co_await reply;
    deadline.stop();
    // The destructor's abort also lands here. The reply is scheduled for deletion here because the
    // owner below is never created on this path.
    if (!self || m_destroying) {
        reply->deleteLater();
        co_return failure(tr("The update check was cancelled."));
    }
    m_activeReply = nullptr;
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // These flags are checked first because the aborts that set them finish the reply with an
    // error, which would otherwise fall through to the generic messages below.
    if (timedOut)
        co_return failure(tr("The update server did not answer in time."));
    if (tooLarge)
        co_return failure(tr("The update feed is too large."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        co_return failure(tr("The update server redirected the check to another address."));
    if (reply->error() == QNetworkReply::TooManyRedirectsError)
        co_return failure(tr("The update server redirected the check too many times."));
    // With an HTTP status, only 2xx passes (404 gives "status 404"). Without a status, any network
    // error counts as not reaching the server.
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299)
            co_return failure(tr("The update server answered with status %1.").arg(code));
    } else if (reply->error() != QNetworkReply::NoError) {
        co_return failure(tr("Could not reach the update server."));
    }

    QString error;
    const std::optional<Release> latest = parseFeed(reply->readAll(), &error);
    if (!latest)
        co_return failure(error);

    CheckResult result;
    result.latest = *latest;
    // Current 1.2 and feed 1.10 give updateAvailable; current 1.2.0 and feed 1.2 give upToDate. A
    // current version that isVersion rejects always gives upToDate.
    result.kind = isVersion(m_currentVersion) && compareVersions(latest->version, m_currentVersion) > 0
                      ? CheckResult::Kind::updateAvailable
                      : CheckResult::Kind::upToDate;
    co_return result;
}

std::optional<UpdateController::Release> UpdateController::parseFeed(const QByteArray &xml, QString *error)
{
    auto fail = [error](const QString &text) -> std::optional<Release> {
        if (error)
            *error = text;
        return std::nullopt;
    };

    QXmlStreamReader reader(xml);
    std::optional<Release> newest;
    bool inItem = false;
    Release item;
    QString itemVersion;
    QString itemShortVersion;

    // Each item's fields are gathered in item. At </item> the item replaces newest only if its
    // version is strictly higher, so among equal versions the first item wins.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("item")) {
                inItem = true;
                item = {};
                itemVersion.clear();
                itemShortVersion.clear();
            } else if (inItem && name == QLatin1String("enclosure")) {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    // An attribute fills only an empty field, but a child element below overwrites
                    // it, so a shortVersionString or version element wins over the enclosure's
                    // attribute in either order.
                    if (attribute.name() == QLatin1String("shortVersionString") && itemShortVersion.isEmpty())
                        itemShortVersion = attribute.value().toString().trimmed();
                    else if (attribute.name() == QLatin1String("version") && itemVersion.isEmpty())
                        itemVersion = attribute.value().toString().trimmed();
                }
            } else if (inItem && name == QLatin1String("shortVersionString")) {
                itemShortVersion = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inItem && name == QLatin1String("version")) {
                itemVersion = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inItem && name == QLatin1String("link")) {
                // StrictMode refuses malformed text instead of repairing it. A link that is not a
                // web address leaves pageUrl as it was.
                const QUrl url(reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed(), QUrl::StrictMode);
                if (ExternalLink::isWebAddress(url))
                    item.pageUrl = url;
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item")) {
            inItem = false;
            // The display version is what the user compares; the plain one stands in without it.
            item.version = isVersion(itemShortVersion) ? itemShortVersion : itemVersion;
            // An item whose versions are both invalid is skipped instead of failing the feed.
            if (isVersion(item.version) && (!newest || compareVersions(item.version, newest->version) > 0))
                newest = item;
        }
    }
    // A parse error fails the whole feed, even when earlier items were read.
    if (reader.hasError())
        return fail(QObject::tr("The update feed could not be read."));
    if (!newest)
        return fail(QObject::tr("The update feed lists no version."));
    return newest;
}

bool UpdateController::isVersion(const QString &text)
{
    // Accepts one to eight dot-separated numbers of one to nine digits: "1" and "1.10.3" pass;
    // "1.", "v1" and "1.2-beta" fail.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    return pattern.match(text).hasMatch();
}

int UpdateController::compareVersions(const QString &a, const QString &b)
{
    const QList<qulonglong> left = versionParts(a);
    const QList<qulonglong> right = versionParts(b);
    // The shorter list is padded with zeros. "1.2" vs "1.2.0" ends equal and gives 0; "1.2" vs
    // "1.10" stops at 2 < 10 and gives -1.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qulonglong l = i < left.size() ? left[i] : 0;
        const qulonglong r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

void UpdateController::showResult(const CheckResult &result)
{
    if (m_presenter) {
        m_presenter(result);
        return;
    }
    // Only one box is kept: closing the previous one deletes it through WA_DeleteOnClose.
    if (m_openBox)
        m_openBox->close();

    auto *box = new QMessageBox(m_dialogParent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(tr("Software Update"));
    QPushButton *viewButton = nullptr;
    switch (result.kind) {
    case CheckResult::Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(tr("You're up to date!"));
        box->setInformativeText(tr("Sentrel %1 is the newest version available.").arg(m_currentVersion));
        box->addButton(tr("OK"), QMessageBox::AcceptRole);
        break;
    case CheckResult::Kind::updateAvailable:
        box->setIcon(QMessageBox::Information);
        box->setText(tr("A new version of Sentrel is available!"));
        box->setInformativeText(
            tr("Sentrel %1 is now available; you have %2.").arg(result.latest.version, m_currentVersion));
        if (ExternalLink::isWebAddress(result.latest.pageUrl))
            viewButton = box->addButton(tr("View Release"), QMessageBox::AcceptRole);
        box->addButton(viewButton ? tr("Later") : tr("OK"), QMessageBox::RejectRole);
        break;
    case CheckResult::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("Update check failed."));
        box->setInformativeText(result.error);
        box->addButton(tr("OK"), QMessageBox::AcceptRole);
        break;
    }
    // The feed's version and the error may quote what the server sent: the informative label
    // (qt_msgbox_informativelabel) would otherwise guess at rich text and open links.
    Alerts::showTextsPlain(box);
    // The page URL is copied so the click handler needs nothing from the controller while the box
    // stays open.
    const QUrl page = result.latest.pageUrl;
    connect(box, &QMessageBox::buttonClicked, box, [viewButton, page](QAbstractButton *button) {
        if (viewButton && button == viewButton)
            ExternalLink::open(page);
    });
    if (m_dialogParent)
        box->setWindowModality(Qt::WindowModal);
    m_openBox = box;
    // open() returns at once. m_openBox clears itself when the box is deleted on close.
    box->open();
}
