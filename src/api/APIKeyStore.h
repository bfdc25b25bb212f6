#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// Where the API key lives. The app uses KeychainHelper (the system keychain); tests of other
// classes use an in-memory store with failure injection. No implementation keeps a copy of the
// key: every load goes to the store, so a saved or deleted key takes effect with the next request.
class APIKeyStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~APIKeyStore() override = default;

    // The stored key exactly as stored (an empty stored value is ""), or nothing when there is no
    // key or it cannot be read. Never throws.
    virtual QCoro::Task<std::optional<QString>> load() = 0;

    // Stores the key, replacing any stored one in one step: a failed save leaves the old key in
    // place. True when the key is now stored. Emits keyChanged() on success.
    virtual QCoro::Task<bool> save(QString key) = 0;

    // Deletes the stored key; deleting a missing key succeeds. False when the store refused, in
    // which case the key may still be there. Emits keyChanged() on success.
    virtual QCoro::Task<bool> remove() = 0;

Q_SIGNALS:
    // The stored key was saved or deleted: whatever was read with the old key is stale.
    void keyChanged();
};
