#pragma once

#include <QString>

// One entry of a picker: the text it shows and the id it stands for. The empty tag means that
// nothing is chosen ("Entire status page", "Select a component").
struct PickerOption
{
    QString tag;
    QString text;

    bool operator==(const PickerOption &) const = default;
};
