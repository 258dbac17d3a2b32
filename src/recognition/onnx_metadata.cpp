#include "recognition/onnx_metadata.h"

#include <QBuffer>
#include <QFile>

#include <optional>

namespace {

constexpr int kMetadataField = 14;
constexpr qint64 kLargestEntry = 16 * 1024 * 1024;

std::optional<quint64> varint(QIODevice& file) {
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        char byte = 0;
        if (!file.getChar(&byte))
            return std::nullopt;
        value |= quint64(quint8(byte) & 0x7f) << shift;
        if (!(quint8(byte) & 0x80))
            return value;
    }
    return std::nullopt;
}

// One key/value entry (StringStringEntryProto: key = 1, value = 2).
void readEntry(const QByteArray& bytes, QMap<QString, QString>& metadata) {
    QBuffer entry;
    entry.setData(bytes);
    entry.open(QIODevice::ReadOnly);
    QString key, value;
    while (!entry.atEnd()) {
        const auto tag = varint(entry);
        if (!tag || (*tag & 7) != 2)
            return;
        const auto length = varint(entry);
        if (!length || qint64(*length) > entry.bytesAvailable())
            return;
        const QString text = QString::fromUtf8(entry.read(qint64(*length)));
        if ((*tag >> 3) == 1)
            key = text;
        else if ((*tag >> 3) == 2)
            value = text;
    }
    if (!key.isEmpty())
        metadata.insert(key, value);
}

} // namespace

QMap<QString, QString> onnxMetadata(QIODevice& file) {
    QMap<QString, QString> metadata;
    while (!file.atEnd()) {
        const auto tag = varint(file);
        if (!tag)
            break;
        const int field = int(*tag >> 3);
        switch (*tag & 7) {
        case 0:
            if (!varint(file))
                return metadata;
            break;
        case 1:
            if (!file.seek(file.pos() + 8))
                return metadata;
            break;
        case 5:
            if (!file.seek(file.pos() + 4))
                return metadata;
            break;
        case 2: {
            const auto length = varint(file);
            if (!length || qint64(*length) > file.size() - file.pos())
                return metadata;
            if (field == kMetadataField && qint64(*length) <= kLargestEntry)
                readEntry(file.read(qint64(*length)), metadata);
            else if (!file.seek(file.pos() + qint64(*length)))
                return metadata;
            break;
        }
        default:
            return metadata;
        }
    }
    return metadata;
}

QMap<QString, QString> onnxMetadata(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return onnxMetadata(file);
}
