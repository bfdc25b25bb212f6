#pragma once

#include "APIKeyValidationResult.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class APIKeyStore;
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

    // `keyStore` must outlive the sheet. The validator defaults to the shared application state's
    // validateAPIKey().
    explicit SettingsView(APIKeyStore *keyStore, Validator validator = {}, QWidget *parent = nullptr);
    ~SettingsView() override;

    // Opens a new sheet window-modal over `parent`; it deletes itself once closed. Connect to its
    // signals right after this returns.
    static SettingsView *present(APIKeyStore *keyStore, QWidget *parent);

    Mode mode() const;
    bool hasExistingKey() const { return m_hasExistingKey; }
    bool isValidating() const { return m_validating; }
    // The message under the key field, or empty.
    QString validationMessage() const;

Q_SIGNALS:
    // The sheet closed, by "Done", Escape or the window's close button. The dashboard refreshes so
    // a newly stored key is used at once.
    void closed();
    // The stored key was deleted. The dashboard forgets everything read with it (clearData).
    void apiKeyDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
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
    void done(int result) override;

    QPointer<APIKeyStore> m_keyStore;
    Validator m_validator;

    bool m_hasExistingKey = false;
    bool m_validating = false;
    bool m_deleting = false;
    bool m_closedEmitted = false;
    QString m_message;
    // Bumped by every edit, verification and deletion: only the newest verification may show its
    // result or store its key.
    quint64 m_generation = 0;

    QWidget *m_storedRow = nullptr;
    QWidget *m_entryBox = nullptr;
    QLineEdit *m_keyField = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_doneButton = nullptr;
};
