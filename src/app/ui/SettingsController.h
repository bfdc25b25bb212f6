#pragma once

#include "APIKeyValidationResult.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class APIKeyStore;

// The settings sheet's rules without its widgets: whether a key is stored, verifying a typed key,
// storing an accepted one and deleting the stored one. It outlives the sheet while one of its
// tasks runs, so a verification or deletion the user started still completes after "Done": a
// valid key is stored, a deletion is announced. Once the sheet has let go (release()) it deletes
// itself when its last task ends.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    // Checks a typed key against the service; never throws.
    using Validator = std::function<QCoro::Task<APIKeyValidationResult>(QString key)>;

    enum class State { invalid, idle, validating, valid };
    Q_ENUM(State)

    SettingsController(APIKeyStore *keyStore, Validator validator, QObject *parent = nullptr);
    ~SettingsController() override;

    bool hasExistingKey() const { return m_hasExistingKey; }
    State state() const { return m_state; }
    bool isDeleting() const { return m_deleting; }
    // The message of a failed verification, save or delete, or empty.
    QString message() const { return m_message; }
    // The sheet is gone; see the class comment.
    bool isReleased() const { return m_released; }

    // Asks the store whether a key is stored; a save or delete that lands meanwhile wins.
    QCoro::Task<> loadExistingKey();
    // The typed key changed: a message disappears and a running verification stops disabling
    // "Save & Verify" (its result still counts).
    void resetValidationOnEdit();
    // Verifies the typed key, trimmed, and stores it when the service accepts it. Only the
    // newest verification started in this process may store or report; nothing happens for an
    // empty key or while one runs.
    void saveAndVerify(const QString &typedKey);
    // Deletes the stored key; every running verification's result becomes stale.
    QCoro::Task<> deleteKey();

    // The sheet closed: from now on the controller drives no view, and it deletes itself once no
    // task runs (at once when idle).
    void release();

Q_SIGNALS:
    // Any of the readable values changed.
    void changed();
    // The newest verification stored its key: the sheet empties its field and shows stored mode.
    void keySaved();
    // The stored key was deleted, whether or not the sheet is still open.
    void apiKeyDeleted();
    // A verification stored its key after the sheet had closed, so whatever ran on the sheet's
    // closing did so without it.
    void keyStoredAfterClose();
    // The stored key was deleted after the sheet had closed (right after apiKeyDeleted()), so
    // whatever ran on the sheet's closing did so with the old key.
    void keyDeletedAfterClose();

private:
    class Busy;

    QCoro::Task<> verify(QString key, quint64 generation);
    // Shows the result's message, or stores the key the service accepted.
    QCoro::Task<> handleValidationResult(APIKeyValidationResult result, QString key, quint64 generation);
    void setInvalid(const QString &message);
    void setState(State state);
    void taskEnded();

    QPointer<APIKeyStore> m_keyStore;
    Validator m_validator;
    bool m_hasExistingKey = false;
    State m_state = State::idle;
    bool m_deleting = false;
    bool m_released = false;
    int m_runningTasks = 0;
    QString m_message;
    // Bumped when a save or delete lands, so an older "is a key stored?" answer is not applied.
    quint64 m_keyStateVersion = 0;
};
