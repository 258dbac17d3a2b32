#include "recognition/onnx_metadata.h"

#include <QFile>
#include <QSet>

#include <functional>
#include <optional>

namespace {

// ModelProto's fields: graph = 7, metadata_props = 14. GraphProto's: initializer = 5, input = 11,
// output = 12. ValueInfoProto's name = 1, TensorProto's name = 8, StringStringEntryProto's key = 1
// and value = 2.
constexpr int kGraphField = 7;
constexpr int kMetadataField = 14;
constexpr int kInitializerField = 5;
constexpr int kInputField = 11;
constexpr int kOutputField = 12;
constexpr qint64 kLargestEntry = 16 * 1024 * 1024;
constexpr qint64 kLongestName = 64 * 1024;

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

// Walks the fields of one message, from the file's position to `end`: each length-delimited field
// is handed to `delimited` (its number and length, the file at its contents), and the walk goes on
// after it whatever the callback read. Other fields are passed over. False where the message is
// malformed or the callback says so; what was handed on until then stands.
bool walk(QIODevice& file, qint64 end, const std::function<bool(int field, qint64 length)>& delimited) {
    const auto skip = [&](qint64 bytes) {
        return file.pos() + bytes <= end && file.seek(file.pos() + bytes);
    };
    while (file.pos() < end) {
        const qint64 fieldStart = file.pos();
        const auto tag = varint(file);
        if (!tag)
            return false;
        switch (*tag & 7) {
        case 0:
            if (!varint(file))
                return false;
            break;
        case 1:
            if (!skip(8))
                return false;
            break;
        case 5:
            if (!skip(4))
                return false;
            break;
        case 2: {
            // Compared unsigned: a length of 2^63 or more must not wrap round into a step back.
            const auto length = varint(file);
            if (!length || file.pos() > end || *length > quint64(end - file.pos()))
                return false;
            const qint64 after = file.pos() + qint64(*length);
            if (!delimited(int(*tag >> 3), qint64(*length)) || !file.seek(after))
                return false;
            break;
        }
        default:
            return false;
        }
        if (file.pos() <= fieldStart) // every field moves on, whatever the file says
            return false;
    }
    return file.pos() == end;
}

// The text of a message's field `number` (its last occurrence), read from the file's position on.
QString textField(QIODevice& file, qint64 length, int number) {
    QString text;
    walk(file, file.pos() + length, [&](int field, qint64 size) {
        if (field == number && size <= kLongestName)
            text = QString::fromUtf8(file.read(size));
        return true;
    });
    return text;
}

} // namespace

QMap<QString, QString> onnxMetadata(QIODevice& file) {
    QMap<QString, QString> metadata;
    walk(file, file.size(), [&](int field, qint64 length) {
        if (field != kMetadataField || length > kLargestEntry)
            return true;
        QString key, value;
        walk(file, file.pos() + length, [&](int entryField, qint64 size) {
            if (entryField == 1)
                key = QString::fromUtf8(file.read(size));
            else if (entryField == 2)
                value = QString::fromUtf8(file.read(size));
            return true;
        });
        if (!key.isEmpty())
            metadata.insert(key, value);
        return true;
    });
    return metadata;
}

QMap<QString, QString> onnxMetadata(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return onnxMetadata(file);
}

OnnxGraphNames onnxGraphNames(QIODevice& file) {
    OnnxGraphNames names;
    QSet<QString> weights;
    walk(file, file.size(), [&](int field, qint64 length) {
        if (field != kGraphField)
            return true;
        return walk(file, file.pos() + length, [&](int graphField, qint64 size) {
            if (graphField == kInputField)
                names.inputs << textField(file, size, 1);
            else if (graphField == kOutputField)
                names.outputs << textField(file, size, 1);
            else if (graphField == kInitializerField)
                weights.insert(textField(file, size, 8));
            return true;
        });
    });
    names.inputs.removeIf([&](const QString& name) { return weights.contains(name); });
    return names;
}

OnnxGraphNames onnxGraphNames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return onnxGraphNames(file);
}
