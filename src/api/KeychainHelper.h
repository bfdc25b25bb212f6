#pragma once

#include "APIKeyStore.h"

// The API key in the system keychain (the Secret Service on Linux): one generic-password item,
// service "StatusPageAPIKeyService", account "StatusPageAPIKey", holding the key's UTF-8 bytes and
// nothing else. Never falls back to a plaintext file. Every call is one keychain job awaited on the
// event loop; nothing blocks and no nested event loop runs.
class KeychainHelper final : public APIKeyStore
{
    Q_OBJECT

public:
    explicit KeychainHelper(QObject *parent = nullptr);

    // Absent when there is no item, the keychain fails or is locked, or the stored bytes are not
    // valid UTF-8.
    QCoro::Task<std::optional<QString>> load() override;

    // Stores the key's UTF-8 bytes as the item's text. False without touching the keychain when
    // the key cannot be written as UTF-8 exactly (a lone surrogate) or holds a NUL, which the
    // keychain would cut the text at. The write replaces the item in place, so a refused write
    // keeps the old key.
    QCoro::Task<bool> save(QString key) override;

    // A locked keyring hides its items from deletion as from reading: the delete then succeeds,
    // and the item stays, unreadable, until the keyring is unlocked.
    QCoro::Task<bool> remove() override;
};
