/*
 * Builds the settings sheet's widgets and keeps them in step with a SettingsController, which
 * holds the rules for the key. The constructor builds the widgets, connects the controller's
 * changed, keySaved and apiKeyDeleted signals, then draws once. showEvent asks the controller
 * whether a key is stored. updateUi derives everything shown from mode(), which is stored only
 * when the controller reports a key and the field is empty. done() disconnects and releases the
 * controller, so it finishes a running task without touching the sheet, and emits closed() at most
 * once.
 */
#include "SettingsView.h"

#include "APIKeyStore.h"
#include "Alerts.h"
#include "PlainLabel.h"
#include "ReadingOrder.h"
#include "TintFollower.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Multiplies the widget's current point size: a factor of 1.5 on a 10-point font gives 15 points.
// With semibold it also sets the DemiBold weight.
void scaleFont(QWidget *widget, qreal factor, bool semibold = false)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    widget->setFont(font);
}

// `meaning` is what a screen reader reads for the symbol.
QLabel *symbolLabel(const QString &symbol, const QString &meaning, int size, Tint tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol"));
    TintFollower::setSymbolTint(label, {symbol, tint}, size);
    label->setAccessibleName(meaning);
    return label;
}

// A symbol followed by a text, both in one tint, readable on the theme's window.
QWidget *symbolRow(const QString &symbol, const QString &meaning, const QString &text, Tint tint,
                   qreal fontScale, QWidget *parent, QLabel **textLabel = nullptr)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = plainLabel(text, row);
    scaleFont(label, fontScale);
    TintFollower::setTextTint(label, tint);
    label->setWordWrap(true);
    const int iconSize = qRound(label->fontMetrics().height() * 0.9);
    layout->addWidget(symbolLabel(symbol, meaning, iconSize, tint, row), 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    // Read in the order shown, the symbol first: the text was made first to size the symbol.
    label->raise();
    if (textLabel)
        *textLabel = label;
    return row;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Return in the key field must not press anything.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// The validator moves into the controller; the sheet keeps no copy and checks keys only through
// the controller.
SettingsView::SettingsView(APIKeyStore *keyStore, Validator validator, QWidget *parent)
    : QDialog(parent)
    // Not the sheet's child: it may have to finish after the sheet is gone. It lives at most as
    // long as the window the sheet belongs to.
    , m_controller(new SettingsController(keyStore, std::move(validator), parent))
{
    setWindowTitle(tr("Settings"));
    setMinimumSize(460, 280);
    resize(500, 320);
    buildUi();
    connect(m_controller, &SettingsController::changed, this, &SettingsView::updateUi);
    // keySaved arrives before the controller's setState(valid) emits changed, so the field is
    // already empty when updateUi runs and mode() turns stored.
    connect(m_controller, &SettingsController::keySaved, this, &SettingsView::clearField);
    connect(m_controller, &SettingsController::apiKeyDeleted, this, [this] {
        clearField();
        Q_EMIT apiKeyDeleted();
    });
    // The first draw happens before the controller has answered, so the sheet opens in entry mode
    // because hasExistingKey starts false.
    updateUi();
}

SettingsView::~SettingsView()
{
    // release() returns early once the controller is released, so a sheet already closed through
    // done() releases it only once.
    if (m_controller)
        m_controller->release();
}

SettingsView *SettingsView::present(APIKeyStore *keyStore, Validator validator, QWidget *parent)
{
    auto *sheet = new SettingsView(keyStore, std::move(validator), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // A parent window gets a window-modal sheet; without one there is no window to block, so the
    // whole application is blocked.
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

SettingsView::Mode SettingsView::mode() const
{
    // With a stored key, typing "a" switches to entry mode, and emptying the field switches back
    // to stored mode.
    return hasExistingKey() && m_keyField->text().isEmpty() ? Mode::stored : Mode::entry;
}

bool SettingsView::hasExistingKey() const
{
    // The controller can delete itself once released, so its QPointer may be null; these readers
    // then report no key, no verification and no message.
    return m_controller && m_controller->hasExistingKey();
}

bool SettingsView::isValidating() const
{
    return m_controller && m_controller->state() == SettingsController::State::validating;
}

QString SettingsView::validationMessage() const
{
    return m_controller ? m_controller->message() : QString();
}

QWidget *SettingsView::deleteConfirmation() const
{
    return m_confirmation;
}

void SettingsView::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    // Grow rather than squeeze the rows when a message appears.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    auto *header = new QVBoxLayout;
    header->setSpacing(4);
    auto *title = plainLabel(QStringLiteral("Settings"), this);
    scaleFont(title, 1.5, true);
    auto *subtitle = plainLabel(QStringLiteral("Connect to your Orvanta account"), this);
    scaleFont(subtitle, 0.92);
    TintFollower::setTextTint(subtitle, Tint::secondary);
    header->addWidget(title);
    header->addWidget(subtitle);
    layout->addLayout(header);

    auto *keyBox = new QGroupBox(QStringLiteral("Orvanta API Key"), this);
    auto *keyLayout = new QVBoxLayout(keyBox);
    keyLayout->setSpacing(12);
    keyLayout->setContentsMargins(12, 8 + 8, 12, 12);

    // Stored mode: "API key saved" ... "Connected".
    m_storedRow = new QWidget(keyBox);
    m_storedRow->setObjectName(QStringLiteral("storedRow"));
    auto *storedLayout = new QHBoxLayout(m_storedRow);
    storedLayout->setContentsMargins(0, 0, 0, 0);
    storedLayout->addWidget(symbolRow(QStringLiteral("key.fill"), QStringLiteral("Key"), QStringLiteral("API key saved"),
                                      Tint::secondary, 1.0, m_storedRow));
    storedLayout->addStretch(1);
    auto *connected = symbolRow(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Connected"), QStringLiteral("Connected"),
                                Tint::green, 0.85, m_storedRow);
    // The "Connected" badge keeps its symbol closer to its text than symbolRow's default spacing
    // of 6.
    connected->layout()->setSpacing(4);
    storedLayout->addWidget(connected);
    keyLayout->addWidget(m_storedRow);

    // Entry mode: the key field and the keychain note.
    m_entryBox = new QWidget(keyBox);
    auto *entryLayout = new QVBoxLayout(m_entryBox);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(12);
    m_keyField = new QLineEdit(m_entryBox);
    m_keyField->setObjectName(QStringLiteral("apiKeyField"));
    m_keyField->setPlaceholderText(QStringLiteral("Paste your API key here"));
    // The placeholder goes once anything is typed; a screen reader names the field all along.
    m_keyField->setAccessibleName(QStringLiteral("API Key"));
    m_keyField->setEchoMode(QLineEdit::Password);
    // These hints ask input methods not to predict, capitalise or remember what is typed into the
    // field.
    m_keyField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                    | Qt::ImhNoAutoUppercase);
    // Only real edits reach this handler; clearField blocks the signal, so emptying the field from
    // code does not count as an edit.
    connect(m_keyField, &QLineEdit::textChanged, this, [this] {
        if (m_controller)
            m_controller->resetValidationOnEdit();
        updateUi();
    });
    entryLayout->addWidget(m_keyField);
    keyLayout->addWidget(m_entryBox);

    // The message of a failed verification, save or delete; shown in either mode.
    m_messageRow = symbolRow(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Warning"), QString(),
                             Tint::orange, 0.95,
                             keyBox, &m_messageLabel);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    keyLayout->addWidget(m_messageRow);

    m_noteRow = symbolRow(QStringLiteral("lock.shield"), QStringLiteral("Secure"),
                          QStringLiteral("Your API key is stored securely in the Keychain."),
                          Tint::secondary, 0.85, keyBox);
    keyLayout->addWidget(m_noteRow);

    auto *buttons = new QHBoxLayout;
    // The doubled ampersand shows one literal "&", because a single ampersand would mark a
    // keyboard mnemonic.
    m_saveButton = button(QStringLiteral("Save && Verify"), keyBox);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->saveAndVerify(m_keyField->text());
    });
    m_deleteButton = button(QStringLiteral("Delete API Key"), keyBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    TintFollower::setTextTint(m_deleteButton, Tint::red);
    connect(m_deleteButton, &QPushButton::clicked, this, &SettingsView::confirmDelete);
    m_doneButton = button(QStringLiteral("Done"), keyBox);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    // accept() ends in the done() override, which lets the controller go.
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(m_doneButton);
    keyLayout->addLayout(buttons);
    layout->addWidget(keyBox);

    auto *aboutBox = new QGroupBox(QStringLiteral("About"), this);
    auto *aboutLayout = new QVBoxLayout(aboutBox);
    aboutLayout->setSpacing(8);
    auto *aboutLine = plainLabel(QStringLiteral("Sentrel monitors your Orvanta status pages from the menu bar."), aboutBox);
    aboutLine->setWordWrap(true);
    scaleFont(aboutLine, 0.95);
    auto *aboutHint = plainLabel(QStringLiteral("Create an API key in your Orvanta dashboard with read access to status "
                                                "pages, incidents, maintenances, and monitors."),
                                 aboutBox);
    aboutHint->setWordWrap(true);
    scaleFont(aboutHint, 0.85);
    TintFollower::setTextTint(aboutHint, Tint::secondary);
    aboutLayout->addWidget(aboutLine);
    aboutLayout->addWidget(aboutHint);
    layout->addWidget(aboutBox);
    layout->addStretch(1);
    ReadingOrder::apply(this);
}

void SettingsView::updateUi()
{
    const bool stored = mode() == Mode::stored;
    const bool deleting = m_controller && m_controller->isDeleting();
    const QString message = validationMessage();
    m_storedRow->setVisible(stored);
    m_entryBox->setVisible(!stored);
    m_noteRow->setVisible(!stored);
    m_saveButton->setVisible(!stored);
    // A key of only spaces leaves Save disabled, which matches the trimmed-empty early return in
    // saveAndVerify(). "  abc " enables Save unless a verification or a deletion runs.
    m_saveButton->setEnabled(!m_keyField->text().trimmed().isEmpty() && !isValidating() && !deleting);
    // Delete is offered whenever a key is stored, even in entry mode while a replacement is being
    // typed.
    m_deleteButton->setVisible(hasExistingKey());
    m_deleteButton->setEnabled(!deleting);
    m_messageLabel->setText(message);
    // The row needs the invalid state as well as a message, because the label is empty in every
    // other state.
    m_messageRow->setVisible(m_controller && m_controller->state() == SettingsController::State::invalid
                             && !message.isEmpty());

    // The field or the button that had the focus goes with the mode (or is disabled first, while a
    // deletion runs), and Qt hands the focus on to the next button, which with a stored key is
    // "Delete API Key". The focus goes to what the new mode is for instead: "Done" once a key is
    // stored, the field once one is to be entered.
    const Mode shown = mode();
    // m_shownMode starts as entry, so the first draw in entry mode moves no focus. The first
    // answer that a key is stored sends the focus to Done.
    if (shown != m_shownMode) {
        m_shownMode = shown;
        (shown == Mode::stored ? static_cast<QWidget *>(m_doneButton) : m_keyField)->setFocus(Qt::OtherFocusReason);
    }
}

void SettingsView::clearField()
{
    // The blocker stops textChanged, so clearing the field neither resets validation nor redraws
    // from inside this call.
    const QSignalBlocker blocker(m_keyField);
    m_keyField->clear();
}

void SettingsView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a window, so the
    // store is asked only when the application itself shows the sheet.
    if (!event->spontaneous() && m_controller)
        m_controller->loadExistingKey();
}

void SettingsView::confirmDelete()
{
    // One confirmation at a time: m_confirmation becomes null when the box deletes itself on
    // closing, and then a new one may open.
    if (m_confirmation || !m_controller || m_controller->isDeleting())
        return;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Delete API Key"));
    box->setText(QStringLiteral("Delete API Key"));
    box->setInformativeText(
        QStringLiteral("Are you sure you want to delete your API key? You will need to enter it again to use the app."));
    // Like every alert, its informative label (qt_msgbox_informativelabel) shows text, not markup.
    Alerts::showTextsPlain(box);
    QPushButton *deleteButton = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default button and the Escape button, so Return or Escape never deletes
    // the key.
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    // The clicked button is compared with the captured Delete button; any other way of closing the
    // box deletes nothing.
    connect(box, &QMessageBox::buttonClicked, this, [this, deleteButton](QAbstractButton *clicked) {
        if (clicked == deleteButton && m_controller)
            m_controller->deleteKey();
    });
    box->setWindowModality(Qt::WindowModal);
    m_confirmation = box;
    box->open();
}

void SettingsView::done(int result)
{
    // What the controller still finishes no longer touches this sheet's widgets.
    if (m_controller) {
        // The disconnect removes every connection from the controller to this sheet, so signals
        // that arrive later reach no widget here.
        disconnect(m_controller, nullptr, this, nullptr);
        m_controller->release();
    }
    QDialog::done(result);
    // The flag limits closed() to one emission even if done() runs again.
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        Q_EMIT closed();
    }
}
