/*
 * Each call counts itself, then waits in waitWhileHeld() until release() lifts the hold, and only
 * then reads or changes the key, so it acts on the store as it is at release.
 */
#include "InMemoryKeyStore.h"

#include <QCoro/QCoroSignal>

InMemoryKeyStore::InMemoryKeyStore(std::optional<QString> key, QObject *parent)
    : APIKeyStore(parent)
    , m_key(std::move(key))
{
}

void InMemoryKeyStore::release()
{
    m_held = false;
    Q_EMIT released();
}

QCoro::Task<> InMemoryKeyStore::waitWhileHeld()
{
    // Loops so that a call resumed while a new hold is set waits again; heldCount() is the number
    // of calls waiting right now.
    while (m_held) {
        ++m_heldCount;
        co_await qCoro(this, &InMemoryKeyStore::released);
        --m_heldCount;
    }
}

QCoro::Task<std::optional<QString>> InMemoryKeyStore::load()
{
    ++m_loadCount;
    // With holdFromLoad(2), the first load passes and the second sets the hold; the trigger
    // resets, so loads after release() pass.
    if (m_holdFromLoad > 0 && m_loadCount >= m_holdFromLoad) {
        m_holdFromLoad = 0;
        m_held = true;
    }
    co_await waitWhileHeld();
    if (m_loadFails) {
        co_return std::nullopt;
    }
    // A copy: QCoro 0.8 moves from a non-const lvalue that is co_returned, which would empty
    // the stored key after the first load.
    co_return std::optional<QString>(m_key);
}

QCoro::Task<bool> InMemoryKeyStore::save(QString key)
{
    ++m_saveCount;
    co_await waitWhileHeld();
    if (m_saveFails) {
        co_return false;
    }
    m_key = std::move(key);
    Q_EMIT keyChanged();
    co_return true;
}

QCoro::Task<bool> InMemoryKeyStore::remove()
{
    ++m_removeCount;
    co_await waitWhileHeld();
    if (m_removeFails) {
        co_return false;
    }
    m_key.reset();
    Q_EMIT keyChanged();
    co_return true;
}
