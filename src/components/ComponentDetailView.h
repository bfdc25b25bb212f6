#pragma once

#include "Component.h"
#include "ComponentGroup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class BusyOverlay;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
#include <QMessageBox>
class PlainTextEditor;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
#include "StatusPageAPI.h"

// The screen of one component, pushed by the Components tab. It reads the component, edits its
// name, status, description and group, and deletes it after a confirmation. It keeps its own copy
// of the component: a save replaces the copy with the service's answer and hands that to
// `onUpdate`; a deletion hands the component to `onDelete` and closes the screen. Both reports
// reach the tab even when the request ends after the user left the screen.
class ComponentDetailView : public QWidget
{
    Q_OBJECT

public:
    using Report = std::function<void(const Component&)>;

    // The "Details" box of the reading mode. A group row only for a group the page lists, a URL
    // row only for text that parses as an address; the box shows when there is a known group or
    // any url at all, so it can be empty.
    struct Details
    {
        bool shown = false;
        std::optional<QString> groupName;
        std::optional<QUrl> url;

        bool operator==(const Details&) const = default;
    };
    static Details detailsFor(const Component& component, const QList<ComponentGroup>& groups);

    // The status choices of the edit form: label and the value sent.
    static QList<std::pair<QString, QString>> statusChoices();

    // `api` is not owned and must outlive the screen.
    ComponentDetailView(const Component& component, Report onUpdate, Report onDelete, const QString& pageId,
                        StatusPageAPI* api, QWidget* parent = nullptr);

    const Component& component() const { return m_component; }
    const QList<ComponentGroup>& groups() const { return m_groups; }
    bool isEditing() const { return m_isEditing; }
    bool isPerformingAction() const { return m_isPerformingAction; }
    const std::optional<QString>& alertMessage() const { return m_alertMessage; }
    QString editedStatus() const { return m_editedStatus; }
    std::optional<QString> editedGroupId() const { return m_editedGroupId; }

    // Fills the form from the component and shows it.
    void startEditing();
    // "Cancel": back to reading, nothing sent.
    void cancelEditing();
    // Starts a save of the form, or a deletion; each returns at once.
    void save();
    void remove();
    // Asks "Delete Component"; "Delete" starts the deletion.
    void confirmDeletion();

    QMessageBox* deleteConfirmation() const { return m_confirmation; }
    QMessageBox* errorAlert() const { return m_alert; }
    BusyOverlay* busyOverlay() const { return m_overlay; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> runSave();
    QCoro::Task<> runDelete();
    QCoro::Task<> loadGroups();
    void dismiss();
    void showError(const QString& message);
    void setPerformingAction(bool busy);
    void setGroups(QList<ComponentGroup> groups);
    void rebuildReading();
    void rebuildGroupChoices();
    void syncStatusChoice();
    void updateMode();
    void updateButtons();
    QWidget* buildForm();

    Component m_component;
    Report m_onUpdate;
    Report m_onDelete;
    QString m_pageId;
    QPointer<StatusPageAPI> m_api;

    bool m_isEditing = false;
    bool m_isPerformingAction = false;
    std::optional<QString> m_alertMessage;
    QString m_editedStatus = QStringLiteral("up");
    std::optional<QString> m_editedGroupId;
    QList<ComponentGroup> m_groups;
    QList<std::optional<QString>> m_groupChoiceIds; // what each entry of the group picker stands for

    QPushButton* m_leadingButton;
    QPushButton* m_editButton;
    QPushButton* m_deleteButton;
    QPushButton* m_saveButton;
    QScrollArea* m_scroll;
    QWidget* m_reading;
    QVBoxLayout* m_readingLayout;
    QWidget* m_form;
    QLineEdit* m_nameField;
    QButtonGroup* m_statusChoice;
    PlainTextEditor* m_descriptionField;
    QGroupBox* m_groupBox;
    QComboBox* m_groupPicker;
    BusyOverlay* m_overlay;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_alert;
};
