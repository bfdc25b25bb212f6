#include "KeychainHelper.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString serviceName()
{
    return QStringLiteral("StatusPageAPIKeyService");
}

QString accountName()
{
    return QStringLiteral("StatusPageAPIKey");
}

// Holds one job for the coroutine that reads its results. QtKeychain would delete the job on its
// own right after finished(), while the queued resumption may still be about to read it; so the
// job is kept until the coroutine is done and then handed to the event loop for deletion. The job
// has no parent: it finishes even if the store is destroyed meanwhile, and the coroutine then
// ends without touching the store.
template<typename Job>
class OwnedJob
{
public:
    OwnedJob()
        : m_job(new Job(serviceName()))
    {
        m_job->setAutoDelete(false);
        m_job->setInsecureFallback(false);
        m_job->setKey(accountName());
    }
    ~OwnedJob()
    {
        if (m_job) {
            m_job->deleteLater();
        }
    }
    OwnedJob(const OwnedJob &) = delete;
    OwnedJob &operator=(const OwnedJob &) = delete;

    Job *operator->() const { return m_job; }
    Job *get() const { return m_job; }

private:
    QPointer<Job> m_job;
};

QCoro::Task<> run(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

// Strict in both directions: a truncated sequence at the end is an error rather than left pending,
// and a leading byte order mark is part of the key rather than skipped.
std::optional<QString> decodeStrictly(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    if (text.isNull()) {
        text = QStringLiteral("");
    }
    return text;
}

std::optional<QByteArray> encodeStrictly(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

KeychainHelper::KeychainHelper(QObject *parent)
    : APIKeyStore(parent)
{
}

QCoro::Task<std::optional<QString>> KeychainHelper::load()
{
    const OwnedJob<QKeychain::ReadPasswordJob> job;
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        co_return std::nullopt;
    }
    // binaryData() is the stored bytes whichever way the item was written: as text, or base64
    // (older versions of this app), which the library decodes.
    co_return decodeStrictly(job->binaryData());
}

QCoro::Task<bool> KeychainHelper::save(QString key)
{
    const std::optional<QByteArray> bytes = encodeStrictly(key);
    // The item holds the text's UTF-8 bytes as they are (stored as text, not base64). The keychain
    // takes the text up to its first NUL, so a key holding one could not be stored whole.
    if (!bytes || bytes->contains('\0')) {
        co_return false;
    }
    const QPointer<KeychainHelper> self(this);
    const OwnedJob<QKeychain::WritePasswordJob> job;
    job->setTextData(key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        co_return false;
    }
    if (self) {
        Q_EMIT self->keyChanged();
    }
    co_return true;
}

QCoro::Task<bool> KeychainHelper::remove()
{
    const QPointer<KeychainHelper> self(this);
    const OwnedJob<QKeychain::DeletePasswordJob> job;
    co_await run(job.get());
    const QKeychain::Error error = job->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
        co_return false;
    }
    if (self) {
        Q_EMIT self->keyChanged();
    }
    co_return true;
}
