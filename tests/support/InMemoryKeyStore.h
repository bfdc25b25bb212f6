#pragma once

#include "APIKeyStore.h"

// A key store for tests of the classes that use one. Behaves like the keychain store (a failed save
// keeps the old key, deleting a missing key succeeds, keyChanged() only on success) and lets a test
// make each operation fail, count the calls, and hold answers back to catch in-flight states.
class InMemoryKeyStore final : public APIKeyStore
{
    Q_OBJECT

public:
    explicit InMemoryKeyStore(std::optional<QString> key = std::nullopt, QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<bool> save(QString key) override;
    QCoro::Task<bool> remove() override;

    // What is stored now; setting it is fixture set-up: not counted, no keyChanged().
    std::optional<QString> storedKey() const { return m_key; }
    void setStoredKey(std::optional<QString> key) { m_key = std::move(key); }

    // A failing load reads as absent, a failing save or remove returns false; the stored key stays.
    void setLoadFails(bool fails) { m_loadFails = fails; }
    void setSaveFails(bool fails) { m_saveFails = fails; }
    void setRemoveFails(bool fails) { m_removeFails = fails; }

    // Calls started so far, held ones included.
    int loadCount() const { return m_loadCount; }
    int saveCount() const { return m_saveCount; }
    int removeCount() const { return m_removeCount; }

    // While held, every call waits before it touches the store and answers after release(); a call
    // acts on the state of the store when it is released, not when it started.
    void hold() { m_held = true; }
    // Holds from the `load`-th load on (counted from the first): a test catches one request of
    // several that start at once while it waits for the key.
    void holdFromLoad(int load) { m_holdFromLoad = load; }
    void release();
    int heldCount() const { return m_heldCount; }

Q_SIGNALS:
    void released();

private:
    QCoro::Task<> waitWhileHeld();

    std::optional<QString> m_key;
    bool m_loadFails = false;
    bool m_saveFails = false;
    bool m_removeFails = false;
    bool m_held = false;
    int m_holdFromLoad = 0;
    int m_heldCount = 0;
    int m_loadCount = 0;
    int m_saveCount = 0;
    int m_removeCount = 0;
};
