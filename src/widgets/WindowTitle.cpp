#include "WindowTitle.h"

#include "MarqueeText.h"

#include <QWidget>

namespace {

const QLatin1String placeholder("[*]");

} // namespace

QString WindowTitle::fromText(const QString& text)
{
    // The window's frame, drawn by the desktop, lays the title out whole: a name as long as a
    // message is cut to more than a screen shows, on one line, without what draws nothing.
    QString title = MarqueeText::oneLineWhole(text);
    return title.replace(placeholder, QLatin1String("[*][*]"));
}

QString WindowTitle::shownText(const QString& title)
{
    // A run of n placeholders shows as n / 2 of them: in an even run each pair is one escaped
    // "[*]", and in an odd run the last one is the marker, which an unmodified window drops.
    QString shown;
    shown.reserve(title.size());
    qsizetype i = 0;
    while (i < title.size()) {
        qsizetype run = 0;
        while (QStringView(title).sliced(i + 3 * run).startsWith(placeholder))
            ++run;
        if (run == 0) {
            shown += title.at(i);
            ++i;
            continue;
        }
        for (qsizetype k = 0; k < run / 2; ++k)
            shown += placeholder;
        i += 3 * run;
    }
    return shown;
}

void WindowTitle::set(QWidget* widget, const QString& text)
{
    widget->setWindowTitle(fromText(text));
}
