#pragma once

#include "transcripts/write_failure.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What a write did: the name it wrote under, or why it failed.
struct FileWrite {
    QString name; // the file's name in its folder; empty after a failure
    WriteFailure failure = WriteFailure::None;
    QString systemText; // the system's own words for the failure

    bool ok() const { return failure == WriteFailure::None; }
};

// Writes bytes whole into a new file in folder, under the first of nameAt(0) .. nameAt(names - 1)
// that no entry of the folder holds. An entry of any kind holds its name: a file, a folder, a
// symlink whether or not its target exists. Nothing is ever replaced or written through a link,
// and no other program can take a name between the look and the write: the bytes go into a
// temporary file beside them, reach the disk, and then get the name only if it is still free.
// A failed write leaves nothing behind.
//
// The ways of taking a name, each where the file system refuses the one before: an exclusive
// rename, a hard link, and last creating the name exclusively and writing into it (a failed
// write removes it again). firstWay skips the earlier ones (tests try each way).
enum class NamingWay { ExclusiveRename, HardLink, InPlace };
FileWrite writeNewFile(const QString& folder, const std::function<QString(int)>& nameAt, int names,
                       const QByteArray& bytes, NamingWay firstWay = NamingWay::ExclusiveRename);

// Writes bytes whole to path, replacing what the name holds whole or not at all. A symlink
// there is replaced itself: its target is left as it was.
FileWrite replaceWithFile(const QString& path, const QByteArray& bytes);
