#pragma once

#include "PickerOption.h"

#include <QComboBox>
#include <QList>
#include <QString>

// A combo box over picker entries that never loses the user's choice to a rebuild: setOptions()
// replaces the entries silently and selects the given tag again, and only a choice the user
// makes is reported (tagChosen). Each entry is named for screen readers by its text.
class OptionPicker : public QComboBox
{
    Q_OBJECT

public:
    explicit OptionPicker(QWidget *parent = nullptr);

    // Shows `options` with `selectedTag` chosen (no entry when no option has that tag). Emits
    // nothing; unchanged options are left as they are.
    void setOptions(const QList<PickerOption> &options, const QString &selectedTag);
    QList<PickerOption> options() const { return m_options; }

    // The chosen entry's tag; empty when nothing or the "none" entry is chosen.
    QString currentTag() const;
    // Chooses the entry tagged `tag` without emitting anything.
    void setCurrentTag(const QString &tag);

Q_SIGNALS:
    // The user chose the entry tagged `tag` (possibly the one that was chosen already).
    void tagChosen(const QString &tag);

private:
    QList<PickerOption> m_options;
};
