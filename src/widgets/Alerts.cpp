/*
 * Builds window-modal message boxes that delete themselves and keep every text plain. Over-long
 * texts are cut to maxTextLength first. makeBox holds the common setup, and showError and confirm
 * add their buttons to it. The object name "alert" lets current find open boxes again.
 */
#include "Alerts.h"

#include "WindowTitle.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QMessageBox* makeBox(QWidget* parent, const QString& title, const QString& message, QMessageBox::Icon icon)
{
    // Parented to the top-level window, so the window-modal box blocks that whole window and is
    // found by current.
    auto* box = new QMessageBox(parent ? parent->window() : nullptr);
    box->setObjectName(QStringLiteral("alert"));
    // Together with open() instead of exec(), the caller gets the box back and never owns it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(icon);
    WindowTitle::set(box, Alerts::shownText(title));
    box->setText(Alerts::shownText(title));
    Alerts::setMessage(box, message);
    return box;
}

} // namespace

QString Alerts::shownText(const QString& text)
{
    // For example, a 4001-character text is cut at 4000. If the 4000th character is a high
    // surrogate, the cut moves to 3999 so the pair stays whole, and then "…" is appended.
    if (text.size() <= maxTextLength)
        return text;
    // Never between the two halves of a surrogate pair.
    qsizetype cut = maxTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void Alerts::showTextsPlain(QMessageBox* box)
{
    box->setTextFormat(Qt::PlainText);
    // These are the object names QMessageBox gives its main and informative labels. A label that
    // does not exist yet is simply skipped.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto* label = box->findChild<QLabel*>(QLatin1String(name))) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
    // The detailed text sits in a plain text editor already; it never opens anything.
}

QMessageBox* Alerts::showError(QWidget* parent, const QString& message, const QString& title)
{
    QMessageBox* box = makeBox(parent, title, message, QMessageBox::Warning);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->open();
    return box;
}

QMessageBox* Alerts::confirm(QWidget* parent, const QString& title, const QString& message,
                             const QString& destructiveLabel, std::function<void()> onConfirm,
                             const QString& cancelLabel)
{
    QMessageBox* box = makeBox(parent, title, message, QMessageBox::Warning);
    QString buttonText = destructiveLabel;
    // A single '&' is doubled so that it shows as written and does not become a shortcut marker.
    QPushButton* destructive = box->addButton(buttonText.replace(QLatin1Char('&'), QLatin1String("&&")),
                                              QMessageBox::DestructiveRole);
    QString cancelText = cancelLabel;
    QPushButton* cancel = box->addButton(cancelText.replace(QLatin1Char('&'), QLatin1String("&&")),
                                         QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Enter or Esc never triggers the
    // destructive action.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QPointer<QWidget> guard(parent);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [guard, destructive, onConfirm = std::move(onConfirm)](QAbstractButton* clicked) {
                         if (clicked == destructive && guard && onConfirm)
                             onConfirm();
                     });
    box->open();
    return box;
}

QMessageBox* Alerts::current(const QWidget* parent)
{
    if (!parent)
        return nullptr;
    // Only boxes created by makeBox carry this name. The list is scanned from its end and the
    // first visible box is returned.
    const auto boxes = parent->window()->findChildren<QMessageBox*>(QStringLiteral("alert"));
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        if ((*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void Alerts::setMessage(QMessageBox* box, const QString& message)
{
    // showTextsPlain runs again because the informative label may have been recreated by
    // setInformativeText.
    box->setInformativeText(Alerts::shownText(message));
    // An empty message removes the label; a later one creates a new label that guesses again.
    Alerts::showTextsPlain(box);
}
