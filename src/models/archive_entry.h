#pragma once

#include <QString>
#include <QtGlobal>

// What an archive entry is, as its header says.
enum class EntryType { File, Folder, Symlink, Hardlink, Device, Fifo, Other };

// Where an entry of a model archive goes inside the folder it is unpacked into, or why the whole
// archive is refused. The archive is the typist's download, so untrusted: nothing may land outside
// that folder, whatever system unpacks it.
struct EntryPlace {
    enum class Action { Skip, Folder, File, Refuse };
    Action action = Action::Refuse;
    QString path;   // relative, parts joined by '/', none of them "." or ".."
    QString reason; // Refuse: in the words the dialog shows
    bool operator==(const EntryPlace&) const = default;
};

// A name is taken with '/' and '\' both as separators (Windows climbs with either): absolute
// names, drive letters and other colons, and ".." anywhere are refused, "." and empty parts
// dropped; links, devices, pipes and sockets are refused; an entry that names nothing is skipped.
EntryPlace entryPlaceOf(const QString& name, EntryType type);

// Bounds on what an archive unpacks to, counted on the bytes as they come out (a header may lie).
struct ArchiveLimits {
    qint64 entryBytes = 0;
    qint64 totalBytes = 0;
    qint64 entries = 0;
};
// The largest published models unpack to about 1 GB a file; ten times that is no model.
inline constexpr ArchiveLimits kModelArchiveLimits{qint64(8) << 30, qint64(16) << 30, 100000};

// Sizes as the dialog shows them: 12 KB, 3.4 MB, 1.2 GB.
QString sizeText(qint64 bytes);

// The refusals of sizes, in the dialog's words.
QString entryTooLargeText(const QString& path, qint64 bound);
QString archiveTooLargeText(qint64 bound);
QString tooManyEntriesText(qint64 bound);
