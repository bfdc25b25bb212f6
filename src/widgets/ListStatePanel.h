#pragma once

#include "Tint.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

// What a list tab shows in place of, or as, its list: a spinner with a text while the first load
// runs, an error with "Retry", an empty-state message, or the list itself. Each tab configures the
// texts and symbols; which state to show is the tab's own rule.
class ListStatePanel : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString loading;
        QString emptySymbol;
        Tint emptyTint = Tint::secondary;
        QString emptyTitle;
        QString emptyMessage;
        QString errorSymbol = QStringLiteral("exclamationmark.triangle");
        Tint errorTint = Tint::yellow;
    };

    enum class State { loading, error, empty, content };

    // Takes ownership of `content`, the list shown in the content state.
    ListStatePanel(const Texts& texts, QWidget* content, QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& text);
    void showEmpty();
    void showContent();

    State state() const { return m_state; }
    // The error shown, or an empty text outside the error state.
    QString errorText() const;
    QWidget* content() const { return m_content; }
    QPushButton* retryButton() const { return m_retryButton; }

Q_SIGNALS:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setState(State state);
    // Colours the symbols and the empty-state message from the palette of now, so both follow a
    // switch between light and dark.
    void paintSymbols();

    Texts m_texts;
    State m_state = State::loading;
    QStackedLayout* m_stack;
    QWidget* m_loadingPanel;
    QWidget* m_errorPanel;
    QWidget* m_emptyPanel;
    QPointer<QWidget> m_content;
    QLabel* m_errorSymbol;
    QLabel* m_errorLabel;
    QLabel* m_emptySymbol;
    QLabel* m_emptyMessage;
    QPushButton* m_retryButton;
};
