#include "SettingsController.h"

#include "APIKeyStore.h"

namespace {

// The newest verification or deletion started by any settings sheet of this process. A sheet
// opened again while the previous one's verification still runs starts a newer one, and the
// older may then neither store its key nor report.
quint64 &newestGeneration()
{
    static quint64 generation = 0;
    return generation;
}

QString messageFor(APIKeyValidationResult result)
{
    switch (result) {
    case APIKeyValidationResult::unauthorized:
        return QStringLiteral("Invalid or unauthorized API key.");
    case APIKeyValidationResult::offline:
        return QStringLiteral("Network offline. Check your connection and try again.");
    case APIKeyValidationResult::timedOut:
        return QStringLiteral("Request timed out. Orvanta may be slow or unreachable.");
    case APIKeyValidationResult::serverError:
        return QStringLiteral("Orvanta server error. Try again later.");
    case APIKeyValidationResult::valid:
    case APIKeyValidationResult::unknown:
        break;
    }
    return QStringLiteral("Could not verify API key. Please try again.");
}

} // namespace

// Counts a running task for as long as it lives; the last one to end deletes a released
// controller.
class SettingsController::Busy
{
public:
    explicit Busy(SettingsController *controller)
        : m_controller(controller)
    {
        ++controller->m_runningTasks;
    }
    ~Busy()
    {
        if (m_controller)
            m_controller->taskEnded();
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    QPointer<SettingsController> m_controller;
};

SettingsController::SettingsController(APIKeyStore *keyStore, Validator validator, QObject *parent)
    : QObject(parent)
    , m_keyStore(keyStore)
    , m_validator(std::move(validator))
{
}

SettingsController::~SettingsController() = default;

void SettingsController::release()
{
    if (m_released)
        return;
    m_released = true;
    if (m_runningTasks == 0)
        deleteLater();
}

void SettingsController::taskEnded()
{
    --m_runningTasks;
    if (m_released && m_runningTasks == 0)
        deleteLater();
}

QCoro::Task<> SettingsController::loadExistingKey()
{
    if (!m_keyStore)
        co_return;
    const Busy busy(this);
    QPointer<SettingsController> self(this);
    const quint64 version = m_keyStateVersion;
    const std::optional<QString> key = co_await m_keyStore->load();
    // A save or delete that landed meanwhile knows better than this older answer.
    if (!self || version != m_keyStateVersion)
        co_return;
    m_hasExistingKey = key.has_value();
    Q_EMIT changed();
}

void SettingsController::resetValidationOnEdit()
{
    // A running verification still reports (and stores the key it checked) when it ends; only a
    // newer verification or a deletion makes its result stale.
    if (m_state != State::idle)
        setState(State::idle);
}

void SettingsController::saveAndVerify(const QString &typedKey)
{
    const QString key = typedKey.trimmed();
    if (key.isEmpty() || m_state == State::validating || m_deleting || m_released || !m_validator)
        return;
    const quint64 generation = ++newestGeneration();
    setState(State::validating);
    verify(key, generation);
}

QCoro::Task<> SettingsController::verify(QString key, quint64 generation)
{
    const Busy busy(this);
    QPointer<SettingsController> self(this);
    const Validator validator = m_validator;
    APIKeyValidationResult result = APIKeyValidationResult::unknown;
    try {
        result = co_await validator(key);
    } catch (...) {
        result = APIKeyValidationResult::unknown;
    }
    // A newer verification or a deletion makes this result stale: it is dropped. A closed sheet
    // does not: the user asked for the key to be stored.
    if (!self || generation != newestGeneration())
        co_return;
    co_await handleValidationResult(result, key, generation);
}

QCoro::Task<> SettingsController::handleValidationResult(APIKeyValidationResult result, QString key,
                                                         quint64 generation)
{
    if (result != APIKeyValidationResult::valid) {
        setInvalid(messageFor(result));
        co_return;
    }

    // Called by verify(), which keeps the controller counted as busy meanwhile.
    QPointer<SettingsController> self(this);
    const QPointer<APIKeyStore> store = m_keyStore;
    const bool saved = store ? co_await store->save(key) : false;
    if (!self)
        co_return;
    if (saved) {
        ++m_keyStateVersion;
        // Stored is stored, even when a newer verification started meanwhile.
        m_hasExistingKey = true;
        if (m_released)
            Q_EMIT keyStoredAfterClose();
    }
    if (generation != newestGeneration()) {
        // The newer verification owns the typed key and the "validating" state.
        Q_EMIT changed();
        co_return;
    }
    if (!saved) {
        setInvalid(QStringLiteral("Could not save API key to Keychain."));
        co_return;
    }
    Q_EMIT keySaved();
    setState(State::valid);
}

QCoro::Task<> SettingsController::deleteKey()
{
    if (!m_keyStore || m_deleting)
        co_return;
    const Busy busy(this);
    QPointer<SettingsController> self(this);
    // Whatever a running verification finds no longer applies.
    ++newestGeneration();
    m_deleting = true;
    setState(State::idle);
    const QPointer<APIKeyStore> store = m_keyStore;
    const bool deleted = co_await store->remove();
    if (!self)
        co_return;
    m_deleting = false;
    if (!deleted) {
        // The key may still be there: say so and stay in stored mode.
        setInvalid(QStringLiteral("Could not delete API key from Keychain."));
        co_return;
    }
    ++m_keyStateVersion;
    m_hasExistingKey = false;
    setState(State::idle);
    Q_EMIT apiKeyDeleted();
    if (self && m_released)
        Q_EMIT keyDeletedAfterClose();
}

void SettingsController::setInvalid(const QString &message)
{
    m_message = message;
    m_state = State::invalid;
    Q_EMIT changed();
}

void SettingsController::setState(State state)
{
    m_state = state;
    if (state != State::invalid)
        m_message.clear();
    Q_EMIT changed();
}
