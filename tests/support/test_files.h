#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path, making its folder first; a failure fails the running test.
void writeFile(const QString& path, const QByteArray& bytes);

// The bytes of the file, or "<unreadable>" when it cannot be read.
QByteArray contentOf(const QString& path);

// The step durations' section as the shipped settings file has it (GB18030, CR LF).
QByteArray stepSettings();
