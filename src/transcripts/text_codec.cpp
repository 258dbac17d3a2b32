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

QString fromTextFileBytes(const QByteArray& bytes) {
    const auto decodeAfterMark = [&bytes](QStringConverter::Encoding encoding, qsizetype markLength) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(markLength)));
    };
    // EF BB BF also begins GB18030 text such as "锘靠": the mark counts only when UTF-8 follows.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString text = strict.decode(QByteArrayView(bytes).sliced(3));
        if (!strict.hasError())
            return text;
    }
    if (bytes.startsWith("\xFF\xFE"))
        return decodeAfterMark(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeAfterMark(QStringConverter::Utf16BE, 2);
    return fromGb18030(bytes);
}
