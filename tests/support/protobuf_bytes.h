#pragma once

// Hand-made protocol buffers, as ONNX models are written, for the tests of the models' reading.

#include <QByteArray>

// A base-128 varint.
inline QByteArray varint(quint64 value) {
    QByteArray bytes;
    do {
        bytes += char((value & 0x7f) | (value > 0x7f ? 0x80 : 0));
        value >>= 7;
    } while (value);
    return bytes;
}

// A length-delimited field: its number, its length, its bytes.
inline QByteArray field(int number, const QByteArray& bytes) {
    return varint(quint64(number) << 3 | 2) + varint(quint64(bytes.size())) + bytes;
}
