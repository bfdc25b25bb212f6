#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QMessageBox;

class QWidget;

// Tells the user whether a newer Sentrel exists. It reads an appcast-style RSS feed over HTTPS
// (each <item> names a version and links to its release page), compares versions numerically and
// reports: up to date, a newer version with its page, or that the check failed. It never
// downloads or runs anything, sends no credentials, and follows redirects only within the feed's
// own origin. Nothing is checked automatically: a check runs only when the user asks.
class UpdateController : public QObject
{
    Q_OBJECT

public:
    struct Release
    {
        QString version;
        QUrl pageUrl; // http or https only; empty when the feed gives none
        bool operator==(const Release &) const = default;
    };

    struct CheckResult
    {
        enum class Kind { upToDate, updateAvailable, failed };
        Kind kind = Kind::failed;
        Release latest;   // set unless failed
        QString error;    // set when failed: user-facing text
    };

    using Presenter = std::function<void(const CheckResult &)>;

    // `feedUrl` must be https (plain http is accepted only for a loopback host, for tests).
    UpdateController(QUrl feedUrl, QString currentVersion, QObject *parent = nullptr);
    ~UpdateController() override;

    // The app's controller: the feed of SENTREL_UPDATE_FEED_URL and the running version.
    static UpdateController *createForApplication(QObject *parent);

    // Started at launch; until then checkForUpdates() does nothing.
    void startUpdater() { m_started = true; }
    bool isStarted() const { return m_started; }

    // "Check for Updates…": runs one check and shows its result. A second request while a check
    // runs does nothing.
    void checkForUpdates();
    bool isChecking() const { return m_checking; }

    // One check; never throws.
    QCoro::Task<CheckResult> check();

    // How the result is shown; by default a message box (window-modal over `dialogParent` if set).
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    void setDialogParent(QWidget *parent);
    // The whole check must finish within this time (default 20 s).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The newest release the feed lists, or nothing with `error` set.
    static std::optional<Release> parseFeed(const QByteArray &xml, QString *error);
    // Numeric, dot by dot; missing parts count as 0 ("1.2" == "1.2.0" < "1.10"). Negative, zero,
    // positive like strcmp. Only for texts that isVersion() accepts.
    static int compareVersions(const QString &a, const QString &b);
    static bool isVersion(const QString &text);

Q_SIGNALS:
    void checkFinished(const UpdateController::CheckResult &result);

private:
    QCoro::Task<> runUserCheck();
    void showResult(const CheckResult &result);

    QUrl m_feedUrl;
    QString m_currentVersion;
    QNetworkAccessManager m_network;
    bool m_started = false;
    bool m_checking = false;
    bool m_destroying = false;
    QPointer<QNetworkReply> m_activeReply;
    std::chrono::milliseconds m_timeout{20000};
    Presenter m_presenter;
    QPointer<QWidget> m_dialogParent;
    QPointer<QMessageBox> m_openBox;
};
