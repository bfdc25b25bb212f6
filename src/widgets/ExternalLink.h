#pragma once

#include <QUrl>

// Opens web addresses in the user's browser. Only http and https leave the app: a file:, .desktop
// or custom-scheme address handed to the desktop could open local files or start programs.
class ExternalLink
{
public:
    static bool isWebAddress(const QUrl &url);
    // Opens the address if it is a web address; false otherwise or when the desktop refused.
    static bool open(const QUrl &url);
};
