/*
 * Makes a line edit whose length limit is the largest int.
 */
#include "TextField.h"

#include <QLineEdit>

#include <limits>

QLineEdit* textField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}
