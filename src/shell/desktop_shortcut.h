#pragma once

#include <QString>

#include <functional>

// The shortcut to the program on the user's desktop: on Linux a launcher "Tavrilo软件.desktop"
// in the desktop folder, on Windows a shell link "Tavrilo软件.lnk".

// Writes the launcher for executablePath into desktopFolder, replacing one that is there, and
// returns its path. Throws std::runtime_error when the folder is missing or the file cannot be
// written.
QString writeDesktopLauncher(const QString& executablePath, const QString& desktopFolder);

// The menu command: the shortcut in the current user's desktop folder, then a notice saying
// whether that worked.
void createDesktopShortcut(const QString& executablePath, const std::function<void(const QString&)>& notice);
