#pragma once

#include <QByteArray>
#include <QString>

enum class WholeFileWrite {
    Atomic,             // a temporary file beside it replaces the file, or nothing happens
    InPlaceWhereNeeded, // the same, but written in place where the folder takes no new file
};

// Writes bytes to path whole: a failed write never leaves a short file behind (in place: as far
// as the file system allows). Returns the reason of a failure; a null string when it worked.
QString writeWholeFile(const QString& path, const QByteArray& bytes,
                       WholeFileWrite mode = WholeFileWrite::Atomic);
