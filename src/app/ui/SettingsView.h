#pragma once

#include "SettingsController.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class APIKeyStore;
class AppStateManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The sheet where the user enters, verifies, stores and deletes the API key. It never reads the
// stored key back: it only learns whether one is stored. Shown window-modal over the dashboard.
// Its rules live in a SettingsController, which finishes a running verification or deletion after
// the sheet has closed.
class SettingsView : public QDialog
{
    Q_OBJECT

public:
    // Checks a typed key against the service; never throws.
    using Validator = SettingsController::Validator;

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
    bool hasExistingKey() const;
    bool isValidating() const;
    // The message under the key field, or empty.
    QString validationMessage() const;
    // The sheet's rules. It outlives the sheet while a verification or deletion runs: connect to
    // its apiKeyDeleted() and keyStoredAfterClose() for what lands after the sheet has closed.
    SettingsController *controller() const { return m_controller; }
    // The open delete confirmation, if any.
    QWidget *deleteConfirmation() const;

Q_SIGNALS:
    // The sheet closed, by "Done", Escape or the window's close button. The dashboard refreshes so
    // a newly stored key is used at once.
    void closed();
    // The stored key was deleted while the sheet was open. (The controller's signal of the same
    // name also reports a deletion that ends after the sheet has closed.)
    void apiKeyDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void updateUi();
    void clearField();
    void confirmDelete();
    void done(int result) override;

    QPointer<SettingsController> m_controller;
    bool m_closedEmitted = false;
    QPointer<QWidget> m_confirmation;
    Mode m_shownMode = Mode::entry;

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
