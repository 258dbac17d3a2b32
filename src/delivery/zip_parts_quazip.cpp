#include "delivery/zip_parts.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>

std::optional<QByteArray> zipOf(const QList<ZipPart>& parts, QString* failedPart) {
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    QuaZip zip(&output);
    if (!zip.open(QuaZip::mdCreate))
        return std::nullopt;
    for (const ZipPart& part : parts) {
        QuaZipFile file(&zip);
        const bool written =
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.name), nullptr, 0,
                      part.stored ? 0 : Z_DEFLATED, part.stored ? 0 : Z_DEFAULT_COMPRESSION) &&
            file.write(part.bytes) == part.bytes.size();
        if (written)
            file.close();
        if (!written || file.getZipError() != 0) {
            if (failedPart)
                *failedPart = part.name;
            return std::nullopt;
        }
    }
    zip.close();
    if (zip.getZipError() != 0)
        return std::nullopt;
    return output.data();
}

std::optional<QList<ZipPart>> zipParts(const QByteArray& package) {
    QByteArray source = package;
    QBuffer input(&source);
    QuaZip zip(&input);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    QList<ZipPart> parts;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        parts.append({zip.getCurrentFileName(), file.readAll()});
        file.close();
    }
    if (zip.getZipError() != 0)
        return std::nullopt;
    return parts;
}
