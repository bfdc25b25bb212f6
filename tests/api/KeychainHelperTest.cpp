#include "KeychainHelper.h"

#include <qt6keychain/keychain.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Runs against the private, unlocked keyring that with-keyring.sh starts. Each test starts with no
// item stored. The raw helpers reach the item through the keychain library directly, under the
// literal names, so they pin where and how the store keeps the key.
namespace {

constexpr int answerTimeoutMs = 5000;

const QString secretsService = QStringLiteral("org.freedesktop.secrets");

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}

// The store's operations never throw, so waiting on a flag is enough.
template<typename T>
std::optional<T> finish(QCoro::Task<T> task)
{
    auto out = std::make_shared<std::optional<T>>();
    auto runner = capture(std::move(task), out);
    if (!QTest::qWaitFor([&] { return out->has_value(); }, answerTimeoutMs)) {
        return std::nullopt;
    }
    return *out;
}

template<typename Job>
std::unique_ptr<Job> rawJob()
{
    auto job = std::make_unique<Job>(QStringLiteral("StatusPageAPIKeyService"));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("StatusPageAPIKey"));
    return job;
}

bool runRaw(QKeychain::Job &job)
{
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    return finished.wait(answerTimeoutMs);
}

struct RawRead
{
    QKeychain::Error error;
    QByteArray bytes;
};

RawRead rawRead()
{
    auto job = rawJob<QKeychain::ReadPasswordJob>();
    if (!runRaw(*job)) {
        return {QKeychain::OtherError, {}};
    }
    return {job->error(), job->binaryData()};
}

QKeychain::Error rawWrite(const QByteArray &bytes)
{
    auto job = rawJob<QKeychain::WritePasswordJob>();
    job->setBinaryData(bytes);
    return runRaw(*job) ? job->error() : QKeychain::OtherError;
}

QKeychain::Error rawDelete()
{
    auto job = rawJob<QKeychain::DeletePasswordJob>();
    return runRaw(*job) ? job->error() : QKeychain::OtherError;
}

QDBusMessage secretsCall(const QString &path, const QString &interface, const QString &method,
                         const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(secretsService, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QString defaultCollection()
{
    const QDBusMessage reply = secretsCall(QStringLiteral("/org/freedesktop/secrets"),
                                           QStringLiteral("org.freedesktop.Secret.Service"),
                                           QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

// All items of the keyring, whoever wrote them: more than one means a save added instead of
// replacing.
int itemCount()
{
    const QDBusMessage reply = secretsCall(defaultCollection(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"),
                                           {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Items")});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return -1;
    }
    const auto items = reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QList<QDBusObjectPath> paths;
    items >> paths;
    return int(paths.size());
}

QDBusMessage serviceCall(const QString &interface, const QString &method, const QVariantList &arguments)
{
    return secretsCall(QStringLiteral("/org/freedesktop/secrets"), interface, method, arguments);
}

// A second collection, created and then locked without any prompt (there is no prompter without
// a display), so that writes to it fail while the item in the first one stays readable.
QString createLockedCollection()
{
    const QString secretService = QStringLiteral("org.freedesktop.Secret.Service");
    const QDBusMessage session = serviceCall(secretService, QStringLiteral("OpenSession"),
                                             {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (session.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    QDBusArgument secret;
    secret.beginStructure();
    secret << session.arguments().value(1).value<QDBusObjectPath>() << QByteArray() << QByteArray("locked")
           << QStringLiteral("text/plain");
    secret.endStructure();
    const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Locked")}};
    const QDBusMessage created = serviceCall(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                             QStringLiteral("CreateWithMasterPassword"),
                                             {properties, QVariant::fromValue(secret)});
    if (created.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    const QDBusObjectPath collection = created.arguments().value(0).value<QDBusObjectPath>();
    const QDBusMessage locked = serviceCall(secretService, QStringLiteral("Lock"),
                                            {QVariant::fromValue(QList<QDBusObjectPath>{collection})});
    return locked.type() == QDBusMessage::ReplyMessage ? collection.path() : QString();
}

bool setDefaultCollection(const QString &path)
{
    return serviceCall(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SetAlias"),
                       {QStringLiteral("default"), QVariant::fromValue(QDBusObjectPath(path))})
               .type()
        == QDBusMessage::ReplyMessage;
}

// What a finished load() answers, told apart from a load that never finished.
std::optional<std::optional<QString>> answered(std::optional<QString> key)
{
    return std::optional<std::optional<QString>>(std::in_place, std::move(key));
}

} // namespace

class KeychainHelperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        QVERIFY2(!defaultCollection().isEmpty(), "no Secret Service on the session bus");
    }

    void init()
    {
        const QKeychain::Error error = rawDelete();
        QVERIFY(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
    }

    void savedKeyLoadsBackExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("plain key") << QStringLiteral("sk_live_4f9a8b7c6d5e");
        QTest::newRow("leading and trailing spaces kept") << QStringLiteral("  key with spaces \t ");
        QTest::newRow("non-ASCII kept") << QStringLiteral("clé-ключ-鍵-🔑");
        QTest::newRow("leading byte order mark kept") << (QChar(0xFEFF) + QStringLiteral("key"));
        QTest::newRow("embedded NUL kept") << QString::fromUtf16(u"before\0after", 12);
        QTest::newRow("empty key stored as empty value") << QStringLiteral("");
    }

    void savedKeyLoadsBackExactly()
    {
        QFETCH(QString, key);
        KeychainHelper store;

        QCOMPARE(finish(store.save(key)), std::optional<bool>(true));

        const RawRead raw = rawRead();
        QCOMPARE(raw.error, QKeychain::NoError);
        QCOMPARE(raw.bytes, key.toUtf8());
        const auto loaded = finish(store.load());
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->has_value());
        QCOMPARE(**loaded, key);
        QCOMPARE((*loaded)->size(), key.size());
    }

    void secondSaveReplacesTheOneItem()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("first"))), std::optional<bool>(true));
        QCOMPARE(finish(store.save(QStringLiteral("second"))), std::optional<bool>(true));

        QCOMPARE(finish(store.load()), answered(QStringLiteral("second")));
        QCOMPARE(itemCount(), 1);
    }

    void missingItemLoadsAbsent()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.load()), answered(std::nullopt));
    }

    void emptyValueLoadsAsEmptyText()
    {
        QCOMPARE(rawWrite(QByteArray()), QKeychain::NoError);
        KeychainHelper store;

        const auto loaded = finish(store.load());
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->has_value());
        QVERIFY((*loaded)->isEmpty());
        QVERIFY(!(*loaded)->isNull());
    }

    void valueThatIsNotUtf8LoadsAbsent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("invalid byte") << QByteArray("key\xff");
        QTest::newRow("sequence cut off at the end") << QByteArray("key\xe2\x82");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80key");
        QTest::newRow("overlong encoding") << QByteArray("\xc0\xafkey");
    }

    void valueThatIsNotUtf8LoadsAbsent()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(rawWrite(bytes), QKeychain::NoError);
        KeychainHelper store;

        QCOMPARE(finish(store.load()), answered(std::nullopt));
    }

    void keyThatCannotBeUtf8IsRefusedAndOldKeyKept()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("old"))), std::optional<bool>(true));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);

        QCOMPARE(finish(store.save(QStringLiteral("new") + QChar(0xD800))), std::optional<bool>(false));

        QCOMPARE(changed.size(), 0);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("old")));
    }

    void removeDeletesTheItem()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("key"))), std::optional<bool>(true));

        QCOMPARE(finish(store.remove()), std::optional<bool>(true));

        QCOMPARE(rawRead().error, QKeychain::EntryNotFound);
        QCOMPARE(finish(store.load()), answered(std::nullopt));
        QCOMPARE(itemCount(), 0);
    }

    void removeOfMissingItemSucceeds()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.remove()), std::optional<bool>(true));
        QCOMPARE(finish(store.remove()), std::optional<bool>(true));
    }

    void keyChangedOnSaveAndRemove()
    {
        KeychainHelper store;
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);

        QCOMPARE(finish(store.save(QStringLiteral("key"))), std::optional<bool>(true));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("key")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(finish(store.remove()), std::optional<bool>(true));
        QCOMPARE(changed.size(), 2);
    }

    // New keys go to the default collection; pointing it at a locked one makes the write fail
    // while a delete, which searches every collection, would still reach the old key.
    void failedWriteKeepsTheOldKey()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("old"))), std::optional<bool>(true));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);
        const QString login = defaultCollection();
        const QString locked = createLockedCollection();
        QVERIFY(!locked.isEmpty());
        QVERIFY(setDefaultCollection(locked));

        const auto saved = finish(store.save(QStringLiteral("new")));

        QVERIFY(setDefaultCollection(login));
        QCOMPARE(saved, std::optional<bool>(false));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("old")));
        QCOMPARE(itemCount(), 1);
    }
};

QTEST_GUILESS_MAIN(KeychainHelperTest)
#include "KeychainHelperTest.moc"
