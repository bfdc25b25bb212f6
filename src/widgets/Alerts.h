#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The app's alerts and confirmations: window-modal boxes opened without a nested event loop, their
// texts always plain. Each box deletes itself when it closes. The title goes in the box's text and
// the message in its informative text, so both show on every desktop.
class Alerts
{
public:
    // An alert with one "OK" button.
    static QMessageBox* showError(QWidget* parent, const QString& message,
                                  const QString& title = QStringLiteral("Error"));

    // Asks before something that cannot be undone. `onConfirm` runs only when the destructive button
    // is pressed, and only while `parent` still exists.
    static QMessageBox* confirm(QWidget* parent, const QString& title, const QString& message,
                                const QString& destructiveLabel, std::function<void()> onConfirm,
                                const QString& cancelLabel = QStringLiteral("Cancel"));

    // The longest title or message an alert shows; a longer one is cut there and ends in "…". A
    // label lays out one long unbroken text in a time that grows faster than its length (an error
    // that quotes a whole message of the service would stall the app), and no one reads further.
    static constexpr qsizetype maxTextLength = 4000;
    static QString shownText(const QString& text);

    // Shows every text of `box` as written: its text, informative and detailed text are plain and
    // open no link. QMessageBox keeps its text format for the main text only; the labels of the
    // other two guess at rich text and open links by themselves. Call after setting the texts.
    static void showTextsPlain(QMessageBox* box);

    // Replaces the message of an alert that is already open (a newer error of the same screen),
    // cut and plain as when it opened.
    static void setMessage(QMessageBox* box, const QString& message);

    // The box open over `parent`'s window, if any (the newest one).
    static QMessageBox* current(const QWidget* parent);
};
