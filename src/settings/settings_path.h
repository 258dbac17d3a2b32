#pragma once

#include <QString>
#include <QStringList>

// The settings file lies beside the executable under the name "Time.ini", matched without
// regard to letter case. Given the names in the executable's folder, returns the name to use:
// "Time.ini" itself when present, else the first case variant found, else "Time.ini".
QString settingsFileName(const QStringList& namesInFolder);

// The executable's path cut after its last separator (which is kept), followed by fileName.
// A path without separator gives fileName alone.
QString settingsFilePath(const QString& executablePath, const QString& fileName);
