#pragma once

#include <QString>

// The text of a freedesktop launcher (a .desktop file), written so that no path can change the
// command it runs: blanks, quotes, "$", "%", backslashes and line breaks all stay part of the path.

struct DesktopLauncher {
    QString name;
    QString executable;       // the full path of the program
    QString workingDirectory; // where it starts
    QString icon;             // an icon file's path or an icon name; none when empty
};

// One argument of an Exec value: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash and '%' doubled.
QString quotedExecArgument(const QString& argument);

// A value as a desktop entry stores strings: '\' doubled, line breaks and tabs escaped, a
// leading blank written as "\s".
QString desktopEntryValue(const QString& value);

QString desktopEntryText(const DesktopLauncher& launcher);
