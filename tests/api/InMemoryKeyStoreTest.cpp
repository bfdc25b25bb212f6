/*
 * Tests the in-memory key store's failure switches and its hold mode. A failing save or remove
 * keeps the stored key and emits no keyChanged, and a failing load reads absent without losing the
 * key. Held calls answer only after release, with the state at that moment.
 */
#include "InMemoryKeyStore.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}

// The optional is shared with the coroutine so it outlives this call; it stays empty while the
// task is suspended, as a held call is.
template<typename T>
std::shared_ptr<std::optional<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<std::optional<T>>();
    capture(std::move(task), out);
    return out;
}

// What a finished load() answers, told apart from a load that never finished.
std::optional<std::optional<QString>> answered(std::optional<QString> key)
{
    return std::optional<std::optional<QString>>(std::in_place, std::move(key));
}

} // namespace

class InMemoryKeyStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedSaveKeepsTheOldKey()
    {
        InMemoryKeyStore store(QStringLiteral("old"));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);
        store.setSaveFails(true);

        // Dereferenced at once, which relies on a store that is not held answering before start
        // returns.
        QCOMPARE(*start(store.save(QStringLiteral("new"))), std::optional<bool>(false));

        QCOMPARE(store.storedKey(), std::optional(QStringLiteral("old")));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(store.saveCount(), 1);
    }

    void failedLoadReadsAbsentButKeepsTheKey()
    {
        InMemoryKeyStore store(QStringLiteral("key"));
        store.setLoadFails(true);

        // With loads failing, the answer is a finished absent key; answered keeps that apart from
        // a load that never finished.
        QCOMPARE(*start(store.load()), answered(std::nullopt));
        store.setLoadFails(false);
        QCOMPARE(*start(store.load()), answered(QStringLiteral("key")));
        QCOMPARE(store.loadCount(), 2);
    }

    void failedRemoveKeepsTheKey()
    {
        InMemoryKeyStore store(QStringLiteral("key"));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);
        store.setRemoveFails(true);

        QCOMPARE(*start(store.remove()), std::optional<bool>(false));

        QCOMPARE(store.storedKey(), std::optional(QStringLiteral("key")));
        QCOMPARE(changed.size(), 0);
    }

    void heldCallsAnswerAfterReleaseWithTheStateThen()
    {
        InMemoryKeyStore store(QStringLiteral("old"));
        QSignalSpy changed(&store, &APIKeyStore::keyChanged);
        store.hold();

        const auto loaded = start(store.load());
        const auto saved = start(store.save(QStringLiteral("new")));
        // Both calls are queued: the held load is already counted, and the save has not touched
        // the key.
        QCOMPARE(store.heldCount(), 2);
        QCOMPARE(store.loadCount(), 1);
        QVERIFY(!loaded->has_value());
        QVERIFY(!saved->has_value());
        QCOMPARE(store.storedKey(), std::optional(QStringLiteral("old")));

        // Turned on while the save is still held, so the save fails with the setting at release,
        // not the one at call time.
        store.setSaveFails(true);
        store.release();

        QTRY_VERIFY(loaded->has_value() && saved->has_value());
        QCOMPARE(*saved, std::optional<bool>(false));
        // The load still reads the old key.
        QCOMPARE(*loaded, answered(QStringLiteral("old")));
        QCOMPARE(store.heldCount(), 0);
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(InMemoryKeyStoreTest)
#include "InMemoryKeyStoreTest.moc"
