/*
 * Builds three fixed panels (loading, error and empty) and stacks them with the caller's content
 * widget in one QStackedLayout, showing one at a time. Each public show method goes through
 * setState, which records the state and picks the stack's current widget; showError first writes
 * the message so that the error panel already holds it when it appears. The symbol pixmaps and the
 * empty message's colour are painted once when the panel is built, and again on every palette or
 * style change. A new panel starts in the loading state.
 */
#include "ListStatePanel.h"

#include "BusyIndicator.h"
#include "HeadingAccessible.h"
#include "PlainLabel.h"
#include "SystemColor.h"
#include "TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Edge length in pixels of both the error symbol and the empty-state symbol.
constexpr int symbolSize = 40;

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setPlainText(label, text);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// A column centred in the whole area, 16 px between its items.
QVBoxLayout* centredColumn(QWidget* panel)
{
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    // This leading stretch and the one each panel adds after its last item share the free height
    // equally, which keeps the items vertically centred; without the closing stretch they would
    // sit at the bottom.
    column->addStretch(1);
    return column;
}

} // namespace

ListStatePanel::ListStatePanel(const Texts& texts, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_stack(new QStackedLayout(this))
    , m_loadingPanel(new QWidget(this))
    , m_errorPanel(new QWidget(this))
    , m_emptyPanel(new QWidget(this))
    , m_content(content)
{
    {
        auto* column = centredColumn(m_loadingPanel);
        auto* spinner = new BusyIndicator(24, m_loadingPanel);
        spinner->setAccessibleName(texts.loading);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addWidget(centredLabel(texts.loading, m_loadingPanel));
        column->addStretch(1);
    }
    {
        auto* column = centredColumn(m_errorPanel);
        m_errorSymbol = new QLabel(m_errorPanel);
        m_errorSymbol->setAccessibleName(QStringLiteral("Error"));
        m_errorLabel = centredLabel(QString(), m_errorPanel);
        m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_retryButton = new QPushButton(QStringLiteral("Retry"), m_errorPanel);
        m_retryButton->setDefault(true);
        m_retryButton->setAutoDefault(false);
        connect(m_retryButton, &QPushButton::clicked, this, &ListStatePanel::retryRequested);
        column->addWidget(m_errorSymbol, 0, Qt::AlignHCenter);
        column->addWidget(m_errorLabel);
        column->addWidget(m_retryButton, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    {
        auto* column = centredColumn(m_emptyPanel);
        m_emptySymbol = new QLabel(m_emptyPanel);
        m_emptySymbol->setAccessibleName(texts.emptyTitle);
        auto* title = centredLabel(texts.emptyTitle, m_emptyPanel);
        applyTextStyle(title, TextStyle::title3, true);
        HeadingAccessible::markHeading(title);
        m_emptyMessage = centredLabel(texts.emptyMessage, m_emptyPanel);
        m_emptyMessage->setObjectName(QStringLiteral("emptyMessage"));
        column->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
        column->addWidget(title);
        column->addWidget(m_emptyMessage);
        column->addStretch(1);
    }
    m_stack->addWidget(m_loadingPanel);
    m_stack->addWidget(m_errorPanel);
    m_stack->addWidget(m_emptyPanel);
    // Added in this order, the stack holds loading, error, empty and content at indexes 0 to 3.
    m_stack->addWidget(content);
    // Runs only after all three panels are built, because it writes to the symbol labels and the
    // empty message created above.
    paintSymbols();
    setState(State::loading);
}

void ListStatePanel::showLoading()
{
    setState(State::loading);
}

void ListStatePanel::showError(const QString& text)
{
    setPlainText(m_errorLabel, text);
    // The panel's accessible description carries the same text, so a screen reader can announce
    // the error from the panel itself.
    m_errorPanel->setAccessibleDescription(text);
    setState(State::error);
}

void ListStatePanel::showEmpty()
{
    setState(State::empty);
}

void ListStatePanel::showContent()
{
    setState(State::content);
}

QString ListStatePanel::errorText() const
{
    // The label keeps the last error after the state moves on, so the state alone decides whether
    // it is returned.
    return m_state == State::error ? m_errorLabel->text() : QString();
}

void ListStatePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A switch between light and dark changes the palette, so the tinted symbols and the
    // secondary-coloured message are rebuilt.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintSymbols();
}

void ListStatePanel::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::loading:
        m_stack->setCurrentWidget(m_loadingPanel);
        break;
    case State::error:
        m_stack->setCurrentWidget(m_errorPanel);
        break;
    case State::empty:
        m_stack->setCurrentWidget(m_emptyPanel);
        break;
    case State::content:
        // m_content is a QPointer and reads null once the content widget is deleted; the stack
        // then stays on the panel it showed, even though m_state is content.
        if (m_content)
            m_stack->setCurrentWidget(m_content);
        break;
    }
}

void ListStatePanel::paintSymbols()
{
    m_errorSymbol->setPixmap(symbolPixmap({m_texts.errorSymbol, m_texts.errorTint}, symbolSize, this));
    m_emptySymbol->setPixmap(symbolPixmap({m_texts.emptySymbol, m_texts.emptyTint}, symbolSize, this));
    setTextColour(m_emptyMessage, SystemColor::secondary());
}
