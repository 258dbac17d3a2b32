#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to path whole: a new file in the same folder takes the name in one step, or nothing
// changes. What stands at path is replaced itself: a symbolic link is replaced by the file, its
// target left as it was; a replaced file's permissions are kept. Returns the reason of a failure;
// a null string when it worked.
QString writeExportFile(const QString& path, const QByteArray& bytes);
