#pragma once

#include "APIKeyValidationResult.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class APIKeyStore;
class AppStateManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The sheet where the user enters, verifies, stores and deletes the API key. It never reads the
// stored key back: it only learns whether one is stored. Shown window-modal over the dashboard.
class SettingsView : public QDialog
{
    Q_OBJECT

public:
    // Checks a typed key against the service; never throws.
    using Validator = std::function<QCoro::Task<APIKeyValidationResult>(QString key)>;

    // Stored mode: a key is stored and nothing is typed; entry mode otherwise.
    enum class Mode { entry, stored };
    Q_ENUM(Mode)

    // The sheet reads, stores and deletes the key through `keyStore` and checks typed keys with
    // `validator`.
    SettingsView(APIKeyStore *keyStore, Validator validator, QWidget *parent = nullptr);
    ~SettingsView() override;

    // Opens the app's sheet window-modal over `parent`, checking keys with the shared application
    // state's validateAPIKey(); it deletes itself once closed. Connect to its signals right after
    // this returns.
    static SettingsView *present(APIKeyStore *keyStore, QWidget *parent);
    // The same with the shared application state's key store.
    static SettingsView *present(QWidget *parent);
    // The sheet over `state`: its key store, keys checked by its validateAPIKey(). The dashboard
    // uses this, so a dashboard on a test's state never reaches the shared one.
    static SettingsView *present(AppStateManager *state, QWidget *parent);
    // Opens a sheet with the given validator, as present() does.
    static SettingsView *present(APIKeyStore *keyStore, Validator validator, QWidget *parent);

    Mode mode() const;
    bool hasExistingKey() const { return m_hasExistingKey; }
    bool isValidating() const { return m_state == State::validating; }
    // The message under the key field, or empty.
    QString validationMessage() const { return m_message; }
    // The open delete confirmation, if any.
    QWidget *deleteConfirmation() const;

Q_SIGNALS:
    // The sheet closed, by "Done", Escape or the window's close button. The dashboard refreshes so
    // a newly stored key is used at once.
    void closed();
    // The stored key was deleted. The dashboard forgets everything read with it (clearData).
    void apiKeyDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class State { invalid, idle, validating, valid };

    void buildUi();
    void updateUi();
    QCoro::Task<> loadExistingKey();
    void resetValidationOnEdit();
    void saveAndVerify();
    QCoro::Task<> verify(QString key, quint64 generation);
    QCoro::Task<> handleValidationResult(APIKeyValidationResult result, QString key, quint64 generation);
    void confirmDelete();
    QCoro::Task<> deleteKey();
    void setInvalid(const QString &message);
    void setState(State state);
    void done(int result) override;

    QPointer<APIKeyStore> m_keyStore;
    Validator m_validator;

    bool m_hasExistingKey = false;
    State m_state = State::idle;
    bool m_deleting = false;
    bool m_closedEmitted = false;
    QString m_message;
    // Bumped by every verification and deletion: only the newest verification may show its result
    // or store its key.
    quint64 m_generation = 0;
    // Bumped when a save or delete lands, so an older "is a key stored?" answer is not applied.
    quint64 m_keyStateVersion = 0;
    QPointer<QWidget> m_confirmation;

    QWidget *m_storedRow = nullptr;
    QWidget *m_entryBox = nullptr;
    QWidget *m_messageRow = nullptr;
    QWidget *m_noteRow = nullptr;
    QLineEdit *m_keyField = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_doneButton = nullptr;
};
