/*
 * Tests the keychain-backed key store against a live Secret Service on the session bus. Each save,
 * load and remove is checked through the store and from outside it: by keychain jobs under fixed
 * service and key names, by the secret-tool command, and by D-Bus calls to the service. init
 * deletes the item before every test, and initTestCase fails when no default collection answers.
 * ScratchCollection swaps in a lockable default collection for the one test of a failed write.
 */
#include "KeychainHelper.h"

#include <qt6keychain/keychain.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Runs against the private, unlocked keyring that with-keyring.sh starts. Each test starts with no
// item stored. The raw helpers reach the item through the keychain library directly, under the
// literal names, so they pin where and how the store keeps the key.
namespace {

// Only a guard against a hang: the keyring answers in milliseconds.
constexpr int answerTimeoutMs = 5000;

// The bus name every D-Bus helper below calls.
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
    // qWaitFor runs the event loop, which lets the keychain work finish and the coroutine fill the
    // shared optional.
    auto runner = capture(std::move(task), out);
    if (!QTest::qWaitFor([&] { return out->has_value(); }, answerTimeoutMs)) {
        // A timeout gives nullopt, which tests see as no answer rather than as a result.
        return std::nullopt;
    }
    return *out;
}

template<typename Job>
std::unique_ptr<Job> rawJob()
{
    auto job = std::make_unique<Job>(QStringLiteral("StatusPageAPIKeyService"));
    // Auto-delete is off because the unique_ptr owns the job and its results are read after it
    // finishes.
    job->setAutoDelete(false);
    // With no insecure fallback, a job fails rather than keeping the secret outside the keyring.
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("StatusPageAPIKey"));
    return job;
}

bool runRaw(QKeychain::Job &job)
{
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    // False when finished is not seen within the timeout; the callers then report OtherError.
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

// The item as the Secret Service's own command-line tool sees it, so the bytes are checked by
// something other than the library the store writes with.
struct ToolResult
{
    // Stays false when the tool does not start, does not finish in time, or does not exit
    // normally.
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolResult secretTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForStarted(answerTimeoutMs)) {
        return {};
    }
    // The secret goes in on standard input, and closing the channel lets the tool see the end of
    // its input.
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(answerTimeoutMs)) {
        // A tool that hangs is killed so it does not outlive the test.
        tool.kill();
        return {};
    }
    return {tool.exitStatus() == QProcess::NormalExit, tool.exitCode(), tool.readAllStandardOutput(),
            tool.readAllStandardError()};
}

// The server and user attributes carry the same names rawJob uses, which is how the tool finds the
// same item.
const QStringList itemAttributes{QStringLiteral("server"), QStringLiteral("StatusPageAPIKeyService"),
                                 QStringLiteral("user"), QStringLiteral("StatusPageAPIKey")};

// The stored secret's bytes exactly (the tool adds no newline when its output is not a terminal).
std::optional<QByteArray> toolLookup()
{
    const ToolResult result = secretTool(QStringList{QStringLiteral("lookup")} + itemAttributes);
    if (!result.ran || result.exitCode != 0) {
        return std::nullopt;
    }
    return result.out;
}

// The "attribute.<name> = <value>" lines of every matching item (the tool writes them to stderr).
QByteArray toolSearchAttributes()
{
    return secretTool(QStringList{QStringLiteral("search"), QStringLiteral("--all")} + itemAttributes).err;
}

bool toolStore(const QByteArray &secret, const QString &type)
{
    // Writes an item as an outside writer would, with a chosen type attribute, so loads of items
    // the store did not write can be tested.
    const ToolResult result = secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=Sentrel")}
                                             + itemAttributes + QStringList{QStringLiteral("type"), type},
                                         secret);
    return result.ran && result.exitCode == 0;
}

const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

bool succeeded(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage secretsCall(const QString &path, const QString &interface, const QString &method,
                         const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(secretsService, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QDBusMessage serviceCall(const QString &method, const QVariantList &arguments)
{
    return secretsCall(servicePath, serviceInterface, method, arguments);
}

QString defaultCollection()
{
    const QDBusMessage reply = serviceCall(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    // An empty path when the alias cannot be read; initTestCase takes that as no service.
    return succeeded(reply) ? reply.arguments().value(0).value<QDBusObjectPath>().path() : QString();
}

bool setDefaultCollection(const QString &path)
{
    return succeeded(serviceCall(QStringLiteral("SetAlias"),
                                 {QStringLiteral("default"), QVariant::fromValue(QDBusObjectPath(path))}));
}

// All items of the default collection, whoever wrote them: more than one means a save added
// instead of replacing.
int itemCount()
{
    // Reads the collection's Items property through the standard properties interface; -1 when the
    // call fails, which no test expects.
    const QDBusMessage reply = secretsCall(defaultCollection(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"),
                                           {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Items")});
    if (!succeeded(reply)) {
        return -1;
    }
    // The reply holds a variant wrapping a D-Bus array of object paths, which is unpacked into a
    // list; initTestCase registers that list type.
    const auto items = reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QList<QDBusObjectPath> paths;
    items >> paths;
    return int(paths.size());
}

// A second collection that becomes the default while the fixture lives, for the failures a locked
// keyring causes. Created and locked through the daemon's own calls, since without a display no
// prompt can ask for a password; on destruction the login collection is the default again and the
// scratch one is gone, items and all.
class ScratchCollection
{
public:
    ScratchCollection()
        : m_previousDefault(defaultCollection())
    {
        // A plain session is enough to carry the master password sent next; if it cannot be
        // opened, no path is kept and isDefault reports false.
        const QDBusMessage session = serviceCall(QStringLiteral("OpenSession"),
                                                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (!succeeded(session)) {
            return;
        }
        // A Secret structure: the session path, empty parameters, the password bytes and their
        // content type.
        QDBusArgument secret;
        secret.beginStructure();
        secret << session.arguments().value(1).value<QDBusObjectPath>() << QByteArray() << QByteArray("scratch")
               << QStringLiteral("text/plain");
        secret.endStructure();
        const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Scratch")}};
        const QDBusMessage created = secretsCall(servicePath,
                                                 QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                                 QStringLiteral("CreateWithMasterPassword"),
                                                 {properties, QVariant::fromValue(secret)});
        // The path is kept only when the new collection also became the default alias.
        if (succeeded(created) && setDefaultCollection(created.arguments().value(0).value<QDBusObjectPath>().path())) {
            m_path = created.arguments().value(0).value<QDBusObjectPath>().path();
        }
    }
    ~ScratchCollection()
    {
        setDefaultCollection(m_previousDefault);
        // The default is set back even when setup failed; the delete is made only when a path was
        // kept.
        if (!m_path.isEmpty()) {
            secretsCall(m_path, QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Delete"), {});
        }
    }
    ScratchCollection(const ScratchCollection &) = delete;
    ScratchCollection &operator=(const ScratchCollection &) = delete;

    bool isDefault() const { return !m_path.isEmpty(); }

    // Locks the scratch collection alone, by its path.
    bool lock() const
    {
        return succeeded(serviceCall(QStringLiteral("Lock"),
                                     {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(m_path)})}));
    }

private:
    QString m_previousDefault;
    QString m_path;
};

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
        // Registers the list of object paths that lock sends and itemCount reads.
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        QVERIFY2(!defaultCollection().isEmpty(), "no Secret Service on the session bus");
    }

    void init()
    {
        // Each test starts with no item; an item already missing counts the same as one deleted.
        const QKeychain::Error error = rawDelete();
        QVERIFY(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
    }

    void savedKeyLoadsBackExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("plain key") << QStringLiteral("sk_live_4f9a8b7c6d5e");
        QTest::newRow("leading and trailing spaces kept") << QStringLiteral("  key with spaces \t ");
        QTest::newRow("non-ASCII kept") << QStringLiteral("clé-ключ-鍵-🔑");
        // A byte order mark at the start must survive rather than be dropped as an encoding
        // marker.
        QTest::newRow("leading byte order mark kept") << (QChar(0xFEFF) + QStringLiteral("key"));
        // The empty key must become an item with an empty value, not no item at all.
        QTest::newRow("empty key stored as empty value") << QStringLiteral("");
    }

    void savedKeyLoadsBackExactly()
    {
        QFETCH(QString, key);
        KeychainHelper store;

        QCOMPARE(finish(store.save(key)), std::optional<bool>(true));

        // The item holds the UTF-8 bytes themselves, marked as text, nothing added.
        QCOMPARE(toolLookup(), std::optional<QByteArray>(key.toUtf8()));
        const QByteArray attributes = toolSearchAttributes();
        // The attribute text is printed on failure, so the actual type shows in the log.
        QVERIFY2(attributes.contains("attribute.type = plaintext"), attributes.constData());
        const auto loaded = finish(store.load());
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->has_value());
        // loaded is doubly optional: the outer one says the load finished, the inner one that a
        // key was found.
        QCOMPARE(**loaded, key);
        QCOMPARE((*loaded)->size(), key.size());
    }

    void secondSaveReplacesTheOneItem()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("first"))), std::optional<bool>(true));
        QCOMPARE(finish(store.save(QStringLiteral("second"))), std::optional<bool>(true));

        QCOMPARE(finish(store.load()), answered(QStringLiteral("second")));
        // Counts every item in the default collection, so a second item beside the replaced one
        // fails here even though load reads the newer key.
        QCOMPARE(itemCount(), 1);
    }

    void missingItemLoadsAbsent()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.load()), answered(std::nullopt));
    }

    void emptyValueLoadsAsEmptyText()
    {
        // An item that exists with no bytes at all.
        QCOMPARE(rawWrite(QByteArray()), QKeychain::NoError);
        KeychainHelper store;

        const auto loaded = finish(store.load());
        QVERIFY(loaded.has_value());
        QVERIFY(loaded->has_value());
        QVERIFY((*loaded)->isEmpty());
        // Not null: an existing empty value loads as empty text, not as a null string.
        QVERIFY(!(*loaded)->isNull());
    }

    void itemsWrittenEitherWayLoad_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("text item") << QByteArray("  sk-1 ") << "plaintext" << "  sk-1 ";
        QTest::newRow("non-ASCII text item") << QString::fromUtf8("clé-🔑").toUtf8() << "plaintext"
                                             << QString::fromUtf8("clé-🔑");
        // An item typed base64 is decoded on load; the other rows load as the text they hold.
        QTest::newRow("base64 item of an older version") << QByteArray("ICBrLTEg") << "base64" << "  k-1 ";
    }

    void itemsWrittenEitherWayLoad()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, type);
        QFETCH(QString, key);
        QVERIFY(toolStore(stored, type));
        KeychainHelper store;

        QCOMPARE(finish(store.load()), answered(key));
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
        // The bytes go in through the library unchanged, so the store meets them only on load.
        QCOMPARE(rawWrite(bytes), QKeychain::NoError);
        KeychainHelper store;

        // Bytes that are not valid UTF-8 read as no key, not as text with replacement characters.
        QCOMPARE(finish(store.load()), answered(std::nullopt));
    }

    void keyThatCannotBeStoredWholeIsRefusedAndOldKeyKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("lone surrogate: not UTF-8") << (QStringLiteral("new") + QChar(0xD800));
        // The length 9 keeps the NUL and the text after it inside the QString.
        QTest::newRow("embedded NUL: the text would be cut") << QString::fromUtf16(u"new\0after", 9);
    }

    void keyThatCannotBeStoredWholeIsRefusedAndOldKeyKept()
    {
        QFETCH(QString, key);
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("old"))), std::optional<bool>(true));
        // The spy starts after the first save, so only signals from the refused save would count.
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);

        QCOMPARE(finish(store.save(key)), std::optional<bool>(false));

        QCOMPARE(changed.size(), 0);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("old")));
        // Checked outside the store too, so the refused save cannot have left part of the key
        // behind.
        QCOMPARE(toolLookup(), std::optional<QByteArray>("old"));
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
        // Removing twice, with no item either time, still reports success.
        QCOMPARE(finish(store.remove()), std::optional<bool>(true));
    }

    void keyChangedOnSaveAndRemove()
    {
        KeychainHelper store;
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);

        QCOMPARE(finish(store.save(QStringLiteral("key"))), std::optional<bool>(true));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("key")));
        // A load does not emit keyChanged.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(finish(store.remove()), std::optional<bool>(true));
        QCOMPARE(changed.size(), 2);
    }

    void operationsOutliveTheStore()
    {
        auto store = std::make_unique<KeychainHelper>();
        auto saved = std::make_shared<std::optional<bool>>();
        auto savedRunner = capture(store->save(QStringLiteral("key")), saved);
        // The store is destroyed while its save is in flight; the operation must still finish and
        // report its result.
        store.reset();
        QTRY_VERIFY_WITH_TIMEOUT(saved->has_value(), answerTimeoutMs);
        QCOMPARE(**saved, true);

        store = std::make_unique<KeychainHelper>();
        auto removed = std::make_shared<std::optional<bool>>();
        auto removeRunner = capture(store->remove(), removed);
        store.reset();
        QTRY_VERIFY_WITH_TIMEOUT(removed->has_value(), answerTimeoutMs);
        QCOMPARE(**removed, true);
        // The remove reached the keyring even though its store was gone.
        QCOMPARE(rawRead().error, QKeychain::EntryNotFound);
    }

    // New items go to the default collection; when that one is locked the write fails, while a
    // delete, which searches every collection, would still have reached the old key.
    void failedWriteKeepsTheOldKey()
    {
        KeychainHelper store;
        QCOMPARE(finish(store.save(QStringLiteral("old"))), std::optional<bool>(true));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);
        std::optional<std::optional<bool>> saved;
        {
            // Within this scope the locked scratch collection is the default, where a new item
            // would go.
            const ScratchCollection scratch;
            QVERIFY(scratch.isDefault());
            QVERIFY(scratch.lock());

            // The result is kept outside the scope so it is checked after the previous default is
            // back.
            saved = finish(store.save(QStringLiteral("new")));
        }

        QCOMPARE(saved, std::optional(std::optional<bool>(false)));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(finish(store.load()), answered(QStringLiteral("old")));
        // Still one item: the failed write neither removed the old key nor added another.
        QCOMPARE(itemCount(), 1);
    }
};

QTEST_GUILESS_MAIN(KeychainHelperTest)
#include "KeychainHelperTest.moc"
