#pragma once

#include <QString>

class OptionPicker;
class QWidget;

// The rows of the component choice in a creation sheet, laid out the same in every sheet.
namespace PickerRows {

// A picker behind its label; the labels share a width so the pickers of a sheet line up. The
// picker is named after its label for screen readers.
QWidget* pickerRow(const QString& label, OptionPicker* picker, QWidget* parent);

// A spinner beside its text, shown while a list loads.
QWidget* loadingRow(const QString& text, QWidget* parent);

} // namespace PickerRows
