#include "transcripts/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Code page 936 writes the euro sign as the single byte 0x80; GB18030 as A2 E3.
QByteArray euroAsGb18030(const QByteArray& bytes) {
    if (!bytes.contains('\x80'))
        return bytes;
    QByteArray result;
    result.reserve(bytes.size() + 16);
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        qsizetype length = 1;
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            length = (next >= 0x30 && next <= 0x39) ? 4 : 2;
        }
        if (byte == 0x80)
            result.append("\xA2\xE3", 2);
        else
            result.append(bytes.constData() + i, std::min(length, bytes.size() - i));
        i += length;
    }
    return result;
}

} // namespace

QByteArray toGb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString fromGb18030(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    return decoder.decode(euroAsGb18030(bytes));
}
