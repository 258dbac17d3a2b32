#pragma once

#include "models/archive_entry.h"

#include <QFile>
#include <QString>

#include <functional>

class QIODevice;

// Where the entries of an archive go as they are read. Each step answers a failure text, empty
// when it went well.
class ArchiveSink {
public:
    virtual ~ArchiveSink() = default;
    virtual QString folder(const QString& path) = 0;
    virtual QString beginFile(const QString& path) = 0;
    virtual QString write(const char* data, qint64 size) = 0;
    virtual QString endFile() = 0;
};

// Writes the entries into a folder that exists (paths are those of entryPlaceOf: never outside it).
class FolderSink : public ArchiveSink {
public:
    explicit FolderSink(const QString& root);
    QString folder(const QString& path) override;
    QString beginFile(const QString& path) override;
    QString write(const char* data, qint64 size) override;
    QString endFile() override;

private:
    QString m_root;
    QFile m_file;
};

struct UnpackOutcome {
    QString failure; // empty when every entry was unpacked
    bool cancelled = false;
    qint64 bytes = 0; // unpacked so far
    qint64 entries = 0;
};

// Unpacks a .tar.bz2, .tar.gz, .tar.xz or .zip read from `source` (libarchive; no other formats,
// no other filters) into the sink: every entry through entryPlaceOf, every byte counted against
// the limits as it comes out. A damaged or cut archive fails where the damage is met; what came
// before stays in the sink for its owner to throw away. `goOn` hears how many bytes of the source
// were read, and stops the unpacking by answering false.
UnpackOutcome unpackArchive(QIODevice& source, const ArchiveLimits& limits, ArchiveSink& sink,
                            const std::function<bool(qint64 read)>& goOn = {});
