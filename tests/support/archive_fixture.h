#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// One entry of an archive that a test writes, hostile ones among them.
struct ArchiveItem {
    enum class Kind { File, Folder, Symlink, Hardlink, Device, Fifo };
    QString name;
    QByteArray bytes; // File
    Kind kind = Kind::File;
    QString target = {}; // Symlink, Hardlink
};

enum class ArchiveFormat { TarBz2, TarGz, TarXz, Zip };

// Writes the archive with libarchive's own writer; a failure fails the running test.
void writeArchive(const QString& path, ArchiveFormat format, const QList<ArchiveItem>& items);

// The bytes of an ONNX model that carries only this metadata (what the kinds are told by).
QByteArray onnxWithMetadata(const QMap<QString, QString>& metadata);
