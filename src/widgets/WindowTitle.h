#pragma once

#include <QString>

class QWidget;

// Window titles that show text as typed. Qt reads "[*]" in a window title as the place of the
// modified marker: it drops it, or shows "*" there while the window is modified. A title that
// holds a name from the service or the user is set with each "[*]" doubled, which a window shows
// as one "[*]" whatever its modified state. A title is one line, and one as long as a message is
// cut (MarqueeText::oneLine).
class WindowTitle
{
public:
    // The title that shows `text` as typed.
    static QString fromText(const QString& text);
    // What a window shows for `title` while it is not modified: the reverse of fromText, for a
    // label that repeats a screen's title.
    static QString shownText(const QString& title);
    // Gives `widget` the title that shows `text` as typed.
    static void set(QWidget* widget, const QString& text);
};
