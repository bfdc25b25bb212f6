#include "PlainLabel.h"

#include "MarqueeText.h"

#include <QLabel>
#include <QTextDocument>

QString plainToolTip(const QString& text)
{
    // A tip as long as a message would be laid out whole at every hover: it shows what a screen
    // can, and screen readers get the whole text from the accessible name.
    return Qt::convertFromPlainText(MarqueeText::bounded(text), Qt::WhiteSpaceNormal);
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(text);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setPlainText(label, text);
    return label;
}

void setPlainText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    const QString shown = MarqueeText::boundedWhole(text, longestLabel);
    label->setText(shown);
    // Otherwise the label's own text is what a screen reader reads.
    label->setAccessibleName(shown.size() == text.size() ? QString() : text);
}
