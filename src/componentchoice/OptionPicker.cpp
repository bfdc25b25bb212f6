#include "OptionPicker.h"

#include "MarqueeText.h"

#include <QSignalBlocker>

OptionPicker::OptionPicker(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_options.size())
            Q_EMIT tagChosen(m_options.at(index).tag);
    });
}

void OptionPicker::setOptions(const QList<PickerOption> &options, const QString &selectedTag)
{
    const QSignalBlocker blocker(this);
    if (options != m_options) {
        m_options = options;
        clear();
        for (const PickerOption &option : options) {
            // A picker measures and draws its entries whole: a name as long as a message is cut to
            // one line of what a screen shows. Screen readers read the whole name.
            addItem(MarqueeText::oneLineWhole(option.text), option.tag);
            setItemData(count() - 1, option.text, Qt::AccessibleTextRole);
        }
    }
    setCurrentTag(selectedTag);
}

QString OptionPicker::currentTag() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_options.size() ? m_options.at(index).tag : QString();
}

void OptionPicker::setCurrentTag(const QString &tag)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).tag == tag) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}
