#include "CreateMaintenanceView.h"

#include "Alerts.h"
#include "BusyOverlay.h"
#include "Clock.h"
#include "DateTimePicker.h"
#include "ErrorDescription.h"
#include "StatusPageAPI.h"
#include "TextStyle.h"
#include "Tint.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QVBoxLayout* addSection(QVBoxLayout* into, const QString& title, QWidget* owner)
{
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    into->addWidget(box);
    return layout;
}

} // namespace

CreateMaintenanceView::CreateMaintenanceView(const QString& pageId, StatusPageAPI* api, CreatedHandler onCreated,
                                             QWidget* parent)
    : QDialog(parent)
    , m_pageId(pageId)
    , m_api(api)
    , m_onCreated(std::move(onCreated))
{
    setWindowTitle(QStringLiteral("New Maintenance"));
    setMinimumSize(480, 560);

    m_form = new QWidget;
    auto* form = new QVBoxLayout(m_form);
    form->setSpacing(12);

    m_titleField = new QLineEdit(m_form);
    m_titleField->setPlaceholderText(QStringLiteral("Maintenance Title"));
    m_titleField->setAccessibleName(QStringLiteral("Maintenance Title"));
    addSection(form, QStringLiteral("Title"), m_form)->addWidget(m_titleField);

    m_messageEditor = new QPlainTextEdit(m_form);
    m_messageEditor->setAccessibleName(QStringLiteral("Message"));
    m_messageEditor->setMinimumHeight(100);
    m_messageEditor->setFont(textStyleFont(TextStyle::body));
    addSection(form, QStringLiteral("Message (Optional)"), m_form)->addWidget(m_messageEditor);

    const MaintenanceDraft fresh = MaintenanceDraft::fresh(Clock::now());
    m_startPicker = new DateTimePicker(QStringLiteral("Start"), m_form);
    m_startPicker->setDateTime(fresh.start);
    addSection(form, QStringLiteral("Scheduled Start"), m_form)->addWidget(m_startPicker);
    m_endPicker = new DateTimePicker(QStringLiteral("End"), m_form);
    m_endPicker->setDateTime(fresh.end);
    QVBoxLayout* end = addSection(form, QStringLiteral("Scheduled End"), m_form);
    end->addWidget(m_endPicker);
    m_rangeHint = new QLabel(QStringLiteral("The end must be later than the start."), m_form);
    m_rangeHint->setTextFormat(Qt::PlainText);
    m_rangeHint->setFont(textStyleFont(TextStyle::caption));
    setTextColour(m_rangeHint, tintColor(Tint::secondary, this));
    end->addWidget(m_rangeHint);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_form);
    m_overlay = new BusyOverlay(scroll);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &CreateMaintenanceView::reject);
    m_saveButton = new QPushButton(QStringLiteral("Save"), this);
    m_saveButton->setAutoDefault(false);
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &CreateMaintenanceView::create);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(m_saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(m_titleField, &QLineEdit::textChanged, this, &CreateMaintenanceView::updateControls);
    connect(m_startPicker, &DateTimePicker::dateTimeChanged, this, &CreateMaintenanceView::updateControls);
    connect(m_endPicker, &DateTimePicker::dateTimeChanged, this, &CreateMaintenanceView::updateControls);
    updateControls();
}

CreateMaintenanceView* CreateMaintenanceView::present(const QString& pageId, StatusPageAPI* api,
                                                      CreatedHandler onCreated, QWidget* parent)
{
    auto* sheet = new CreateMaintenanceView(pageId, api, std::move(onCreated), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

MaintenanceDraft CreateMaintenanceView::draft() const
{
    return {m_titleField->text(), m_messageEditor->toPlainText(), m_startPicker->dateTime(), m_endPicker->dateTime()};
}

bool CreateMaintenanceView::canSave() const
{
    return !m_isCreating && draft().isSaveable();
}

void CreateMaintenanceView::updateControls()
{
    m_rangeHint->setVisible(!draft().endsAfterStart());
    m_saveButton->setEnabled(canSave());
    m_cancelButton->setEnabled(!m_isCreating);
}

void CreateMaintenanceView::setCreating(bool creating)
{
    m_isCreating = creating;
    m_overlay->setBusy(creating, QStringLiteral("Creating..."));
    updateControls();
}

void CreateMaintenanceView::showError(const QString& message)
{
    m_errorMessage = message;
    QMessageBox* box = Alerts::showError(this, message);
    QPointer<CreateMaintenanceView> self(this);
    connect(box, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_errorMessage.reset();
    });
}

void CreateMaintenanceView::create()
{
    if (!canSave())
        return;
    setCreating(true);
    m_errorMessage.reset();
    send(draft(), std::nullopt, std::nullopt);
}

QCoro::Task<> CreateMaintenanceView::send(MaintenanceDraft values, std::optional<QStringList> componentIds,
                                          std::optional<QStringList> monitorIds)
{
    const QPointer<CreateMaintenanceView> self(this);
    const QPointer<StatusPageAPI> api = m_api;
    const QString pageId = m_pageId;
    const CreatedHandler onCreated = m_onCreated;

    std::optional<Maintenance> created;
    QString failure;
    try {
        if (!api)
            throw std::runtime_error("The service client is gone.");
        created = co_await api->createMaintenance(values.title, values.sentMessage(), values.start, values.end,
                                                  pageId, componentIds, monitorIds);
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }

    if (created && onCreated)
        onCreated(*created);
    if (!self)
        co_return;
    if (created) {
        setCreating(false);
        accept();
        co_return;
    }
    setCreating(false);
    showError(failure);
}

void CreateMaintenanceView::reject()
{
    // Escape and the window's close button end here too: no closing while a creation runs.
    if (m_isCreating)
        return;
    QDialog::reject();
}

void CreateMaintenanceView::closeEvent(QCloseEvent* event)
{
    if (m_isCreating) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
