/*
 * Builds the two kinds of component-choice rows, each on a zero-margin horizontal layout owned by
 * a new row widget under `parent`.
 */
#include "PickerRows.h"

#include "BusyIndicator.h"
#include "OptionPicker.h"
#include "PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace PickerRows {

QWidget* pickerRow(const QString& label, OptionPicker* picker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = plainLabel(label, row);
    caption->setBuddy(picker);
    // The shared width is the width of "Component Group" plus 12 pixels, as a minimum, so a longer
    // label widens only its own caption.
    caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(QStringLiteral("Component Group")) + 12);
    picker->setAccessibleName(label);
    layout->addWidget(caption);
    layout->addWidget(picker, 1);
    return row;
}

QWidget* loadingRow(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* spinner = new BusyIndicator(16, row);
    spinner->setAccessibleName(text);
    layout->addWidget(spinner);
    layout->addWidget(plainLabel(text, row));
    layout->addStretch(1);
    // The row and its spinner both carry the text as their accessible name.
    row->setAccessibleName(text);
    return row;
}

} // namespace PickerRows
