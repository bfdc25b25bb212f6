#include "SettingsView.h"

#include "APIKeyStore.h"
#include "SymbolIcon.h"
#include "SystemColor.h"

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

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void scaleFont(QWidget *widget, qreal factor, bool semibold = false)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    widget->setFont(font);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcon::pixmap(symbol, size, color, parent->devicePixelRatioF()));
    return label;
}

// A symbol followed by a text, both in one colour.
QWidget *symbolRow(const QString &symbol, const QString &text, const QColor &color, qreal fontScale, QWidget *parent,
                   QLabel **textLabel = nullptr)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = plainLabel(text, row);
    scaleFont(label, fontScale);
    setTextColor(label, color);
    label->setWordWrap(true);
    const int iconSize = qRound(label->fontMetrics().height() * 0.9);
    layout->addWidget(symbolLabel(symbol, iconSize, color, row), 0, Qt::AlignTop);
    layout->addWidget(label, 1);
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

SettingsView::SettingsView(APIKeyStore *keyStore, Validator validator, QWidget *parent)
    : QDialog(parent), m_keyStore(keyStore), m_validator(std::move(validator))
{
    setWindowTitle(tr("Settings"));
    setMinimumSize(460, 280);
    resize(500, 320);
    buildUi();
    updateUi();
}

SettingsView::~SettingsView() = default;

SettingsView *SettingsView::present(APIKeyStore *keyStore, Validator validator, QWidget *parent)
{
    auto *sheet = new SettingsView(keyStore, std::move(validator), parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
    return sheet;
}

SettingsView::Mode SettingsView::mode() const
{
    return m_hasExistingKey && m_keyField->text().isEmpty() ? Mode::stored : Mode::entry;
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
    setTextColor(subtitle, SystemColor::secondary());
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
    storedLayout->addWidget(symbolRow(QStringLiteral("key.fill"), QStringLiteral("API key saved"),
                                      SystemColor::secondary(), 1.0, m_storedRow));
    storedLayout->addStretch(1);
    auto *connected = symbolRow(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Connected"),
                                SystemColor::green(), 0.85, m_storedRow);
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
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                    | Qt::ImhNoAutoUppercase);
    connect(m_keyField, &QLineEdit::textChanged, this, &SettingsView::resetValidationOnEdit);
    entryLayout->addWidget(m_keyField);
    keyLayout->addWidget(m_entryBox);

    // The message of a failed verification, save or delete; shown in either mode.
    m_messageRow = symbolRow(QStringLiteral("exclamationmark.triangle.fill"), QString(), SystemColor::orange(), 0.95,
                             keyBox, &m_messageLabel);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    keyLayout->addWidget(m_messageRow);

    m_noteRow = symbolRow(QStringLiteral("lock.shield"), QStringLiteral("Your API key is stored securely in the Keychain."),
                          SystemColor::secondary(), 0.85, keyBox);
    keyLayout->addWidget(m_noteRow);

    auto *buttons = new QHBoxLayout;
    m_saveButton = button(QStringLiteral("Save && Verify"), keyBox);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsView::saveAndVerify);
    m_deleteButton = button(QStringLiteral("Delete API Key"), keyBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    setTextColor(m_deleteButton, SystemColor::red());
    QPalette deletePalette = m_deleteButton->palette();
    deletePalette.setColor(QPalette::ButtonText, SystemColor::red());
    m_deleteButton->setPalette(deletePalette);
    connect(m_deleteButton, &QPushButton::clicked, this, &SettingsView::confirmDelete);
    m_doneButton = button(QStringLiteral("Done"), keyBox);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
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
    setTextColor(aboutHint, SystemColor::secondary());
    aboutLayout->addWidget(aboutLine);
    aboutLayout->addWidget(aboutHint);
    layout->addWidget(aboutBox);
    layout->addStretch(1);
}

void SettingsView::updateUi()
{
    const bool stored = mode() == Mode::stored;
    m_storedRow->setVisible(stored);
    m_entryBox->setVisible(!stored);
    m_noteRow->setVisible(!stored);
    m_saveButton->setVisible(!stored);
    m_saveButton->setEnabled(!m_keyField->text().trimmed().isEmpty() && m_state != State::validating && !m_deleting);
    m_deleteButton->setVisible(m_hasExistingKey);
    m_deleteButton->setEnabled(!m_deleting);
    m_messageLabel->setText(m_message);
    m_messageRow->setVisible(m_state == State::invalid && !m_message.isEmpty());
}

void SettingsView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        loadExistingKey();
}

QCoro::Task<> SettingsView::loadExistingKey()
{
    if (!m_keyStore)
        co_return;
    QPointer<SettingsView> self(this);
    const quint64 version = m_keyStateVersion;
    const std::optional<QString> key = co_await m_keyStore->load();
    // A save or delete that landed meanwhile knows better than this older answer.
    if (!self || version != m_keyStateVersion)
        co_return;
    m_hasExistingKey = key.has_value();
    updateUi();
}

void SettingsView::resetValidationOnEdit()
{
    // A running verification still reports (and stores the key it checked) when it ends; only a
    // newer verification or a deletion makes its result stale.
    if (m_state != State::idle)
        setState(State::idle);
    else
        updateUi();
}

void SettingsView::saveAndVerify()
{
    const QString key = m_keyField->text().trimmed();
    if (key.isEmpty() || m_state == State::validating || !m_validator)
        return;
    const quint64 generation = ++m_generation;
    setState(State::validating);
    verify(key, generation);
}

QCoro::Task<> SettingsView::verify(QString key, quint64 generation)
{
    QPointer<SettingsView> self(this);
    const Validator validator = m_validator;
    APIKeyValidationResult result = APIKeyValidationResult::unknown;
    try {
        result = co_await validator(key);
    } catch (...) {
        result = APIKeyValidationResult::unknown;
    }
    // A closed sheet, a newer verification or a deletion makes this result stale: it is dropped.
    if (!self || generation != m_generation)
        co_return;
    co_await handleValidationResult(result, key, generation);
}

QCoro::Task<> SettingsView::handleValidationResult(APIKeyValidationResult result, QString key, quint64 generation)
{
    switch (result) {
    case APIKeyValidationResult::valid: {
        QPointer<SettingsView> self(this);
        const bool saved = m_keyStore ? co_await m_keyStore->save(key) : false;
        if (!self)
            co_return;
        if (saved) {
            ++m_keyStateVersion;
            // Stored is stored, even when a newer verification started meanwhile.
            m_hasExistingKey = true;
        }
        if (generation != m_generation) {
            updateUi();
            co_return;
        }
        if (!saved) {
            setInvalid(QStringLiteral("Could not save API key to Keychain."));
            co_return;
        }
        {
            const QSignalBlocker blocker(m_keyField);
            m_keyField->clear();
        }
        setState(State::valid);
        co_return;
    }
    case APIKeyValidationResult::unauthorized:
        setInvalid(QStringLiteral("Invalid or unauthorized API key."));
        co_return;
    case APIKeyValidationResult::offline:
        setInvalid(QStringLiteral("Network offline. Check your connection and try again."));
        co_return;
    case APIKeyValidationResult::timedOut:
        setInvalid(QStringLiteral("Request timed out. Orvanta may be slow or unreachable."));
        co_return;
    case APIKeyValidationResult::serverError:
        setInvalid(QStringLiteral("Orvanta server error. Try again later."));
        co_return;
    case APIKeyValidationResult::unknown:
        break;
    }
    setInvalid(QStringLiteral("Could not verify API key. Please try again."));
}

void SettingsView::confirmDelete()
{
    if (m_confirmation || m_deleting)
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
    QPushButton *deleteButton = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    connect(box, &QMessageBox::buttonClicked, this, [this, deleteButton](QAbstractButton *clicked) {
        if (clicked == deleteButton)
            deleteKey();
    });
    box->setWindowModality(Qt::WindowModal);
    m_confirmation = box;
    box->open();
}

QCoro::Task<> SettingsView::deleteKey()
{
    if (!m_keyStore || m_deleting)
        co_return;
    QPointer<SettingsView> self(this);
    // Whatever a running verification finds no longer applies.
    ++m_generation;
    m_deleting = true;
    setState(State::idle);
    const bool deleted = co_await m_keyStore->remove();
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
    {
        const QSignalBlocker blocker(m_keyField);
        m_keyField->clear();
    }
    setState(State::idle);
    Q_EMIT apiKeyDeleted();
}

void SettingsView::setInvalid(const QString &message)
{
    m_message = message;
    m_state = State::invalid;
    updateUi();
}

void SettingsView::setState(State state)
{
    m_state = state;
    if (state != State::invalid)
        m_message.clear();
    updateUi();
}

void SettingsView::done(int result)
{
    QDialog::done(result);
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        Q_EMIT closed();
    }
}
