#include "delivery/zip_parts.h"

#include <QtGui/private/qzipreader_p.h>
#include <QtGui/private/qzipwriter_p.h>

#include <QBuffer>

// Qt's own zip writer, the one its OpenDocument writer uses: where QuaZip is not at hand.

std::optional<QByteArray> zipOf(const QList<ZipPart>& parts, QString* failedPart) {
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    QZipWriter zip(&output);
    for (const ZipPart& part : parts) {
        zip.setCompressionPolicy(part.stored ? QZipWriter::NeverCompress : QZipWriter::AlwaysCompress);
        zip.addFile(part.name, part.bytes);
        if (zip.status() != QZipWriter::NoError) {
            if (failedPart)
                *failedPart = part.name;
            return std::nullopt;
        }
    }
    zip.close();
    if (zip.status() != QZipWriter::NoError)
        return std::nullopt;
    return output.data();
}

std::optional<QList<ZipPart>> zipParts(const QByteArray& package) {
    QByteArray source = package;
    QBuffer input(&source);
    input.open(QIODevice::ReadOnly);
    QZipReader zip(&input);
    if (!zip.isReadable() || zip.status() != QZipReader::NoError)
        return std::nullopt;
    QList<ZipPart> parts;
    for (const QZipReader::FileInfo& info : zip.fileInfoList()) {
        if (!info.isFile)
            continue;
        parts.append({info.filePath, zip.fileData(info.filePath), false});
        if (zip.status() != QZipReader::NoError)
            return std::nullopt;
    }
    return parts;
}
