#include "models/archive_entry.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString refusal(const QString& name, const QString& what) {
    return QStringLiteral("压缩包中的“%1”%2，已拒绝安装。").arg(name, what);
}

} // namespace

EntryPlace entryPlaceOf(const QString& name, EntryType type) {
    EntryPlace place;
    switch (type) {
    case EntryType::Symlink:
    case EntryType::Hardlink:
        place.reason = refusal(name, QStringLiteral("是链接"));
        return place;
    case EntryType::Device:
    case EntryType::Fifo:
    case EntryType::Other:
        place.reason = refusal(name, QStringLiteral("不是普通文件或文件夹（设备、管道等）"));
        return place;
    case EntryType::File:
    case EntryType::Folder:
        break;
    }
    const bool rooted = name.startsWith('/') || name.startsWith('\\');
    // A colon names a drive ("C:x" climbs to that drive's current folder) or a stream on NTFS.
    if (rooted || name.contains(':')) {
        place.reason = refusal(name, QStringLiteral("是绝对路径，指向模型文件夹以外"));
        return place;
    }
    QStringList parts;
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part == QLatin1String("..")) {
            place.reason = refusal(name, QStringLiteral("指向模型文件夹以外"));
            return place;
        }
        if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty()) {
        place.action = EntryPlace::Action::Skip;
        return place;
    }
    place.action = type == EntryType::Folder ? EntryPlace::Action::Folder : EntryPlace::Action::File;
    place.path = parts.join('/');
    return place;
}

QString sizeText(qint64 bytes) {
    const double kilo = 1024;
    if (bytes < kilo * kilo)
        return QStringLiteral("%1 KB").arg(qMax<qint64>(1, (bytes + 1023) / 1024));
    if (bytes < kilo * kilo * kilo)
        return QStringLiteral("%1 MB").arg(bytes / (kilo * kilo), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(bytes / (kilo * kilo * kilo), 0, 'f', 1);
}

QString entryTooLargeText(const QString& path, qint64 bound) {
    return refusal(path, QStringLiteral("解开后超过 %1，大得不合常理").arg(sizeText(bound)));
}

QString archiveTooLargeText(qint64 bound) {
    return QStringLiteral("压缩包解开后超过 %1，大得不合常理，已拒绝安装。").arg(sizeText(bound));
}

QString tooManyEntriesText(qint64 bound) {
    return QStringLiteral("压缩包中的文件超过 %1 个，不是模型，已拒绝安装。").arg(bound);
}
