#include "transcripts/text_codec.h"

#include "transcripts/gb18030_sequence.h"
#include "transcripts/text_codec_platform.h"

#include <QStringDecoder>
#include <QUtf8StringView>

#include <algorithm>

namespace {

// Code page 936 writes the euro sign as the single byte 0x80; GB18030 as A2 E3. A 0x80 that is
// the trail byte of a double-byte character stays part of it.
QByteArray euroAsGb18030(const QByteArray& bytes) {
    if (!bytes.contains('\x80'))
        return bytes;
    QByteArray result;
    result.reserve(bytes.size() + 16);
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = gb18030CharLength(bytes, i);
        if (bytes[i] == '\x80')
            result.append("\xA2\xE3", 2);
        else
            result.append(bytes.constData() + i, length);
        i += length;
    }
    return result;
}

// Read as GB18030, nothing but ASCII and the characters of GB2312, the common simplified Chinese
// set (both bytes 0xA1 to 0xFE, the first at most 0xF7).
bool isPlainSimplifiedChinese(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
            continue;
        if (byte < 0xA1 || byte > 0xF7 || i + 1 >= bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0xA1 || trail > 0xFE)
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

QString decodeFlushed(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Stateless: a sequence cut off at the end becomes U+FFFD instead of being kept back. The
    // mark is already taken off: a second one is part of the text.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

QByteArray toGb18030(const QString& text) {
    return encodeGb18030(text);
}

QString fromGb18030(const QByteArray& bytes) {
    return decodeGb18030(euroAsGb18030(bytes));
}

TextEncoding detectedEncoding(QByteArrayView bytes) {
    if (isAscii(bytes) || !QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8() ||
        isPlainSimplifiedChinese(bytes) || !charsetDetectorPrefersUtf8(bytes))
        return TextEncoding::Gb18030;
    return TextEncoding::Utf8;
}

QString fromTextFileBytes(const QByteArray& bytes) {
    // EF BB BF also begins GB18030 text such as "锘靠": the mark counts only when UTF-8 follows.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(3);
        if (QUtf8StringView(rest.data(), rest.size()).isValidUtf8())
            return decodeFlushed(QStringConverter::Utf8, rest);
    }
    if (bytes.startsWith("\xFF\xFE"))
        return decodeFlushed(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeFlushed(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    if (detectedEncoding(bytes) == TextEncoding::Utf8)
        return decodeFlushed(QStringConverter::Utf8, bytes);
    return fromGb18030(bytes);
}

QString withLoneSurrogatesReplaced(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}
