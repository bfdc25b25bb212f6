#pragma once

#include <QString>

// The application's id on the desktop ("app.sentrel.Sentrel"), set by the build. The single-instance
// bus name, the desktop entry (<id>.desktop), the icon, the AppStream metadata and the
// notifications' desktop-entry hint all carry it: that is how the desktop ties the window and the
// notifications to the menu entry's name and icon.
class AppId
{
public:
    static QString id();
};
