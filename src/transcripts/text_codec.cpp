#include "transcripts/text_codec.h"

#include "transcripts/gb18030_sequence.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUtf8StringView>

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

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

// Whether the bytes may end in the beginning of a multi-byte sequence, which the decoder keeps
// back waiting for more: a lead byte among the last three.
bool mayEndCutOff(QByteArrayView bytes) {
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - 3);
    return std::any_of(bytes.begin() + from, bytes.end(),
                       [](char byte) { return isGb18030Lead(static_cast<unsigned char>(byte)); });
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

// The detector looks at the beginning of the file; it is cut after a whole UTF-8 character.
constexpr qsizetype kDetectorSample = 64 * 1024;

QByteArrayView detectorSample(QByteArrayView bytes) {
    if (bytes.size() <= kDetectorSample)
        return bytes;
    qsizetype end = kDetectorSample;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.first(end);
}

// Whether ICU's charset detector rates UTF-8 above GB18030 for these bytes.
bool detectorPrefersUtf8(QByteArrayView bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status),
                                                                              &ucsdet_close);
    if (U_FAILURE(status))
        return false;
    const QByteArrayView sample = detectorSample(bytes);
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return false;
    int32_t utf8 = 0;
    int32_t gb18030 = 0;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode nameStatus = U_ZERO_ERROR;
        const QByteArrayView name(ucsdet_getName(matches[i], &nameStatus));
        if (U_FAILURE(nameStatus))
            continue;
        UErrorCode confidenceStatus = U_ZERO_ERROR;
        const int32_t confidence = ucsdet_getConfidence(matches[i], &confidenceStatus);
        if (name == "UTF-8")
            utf8 = confidence;
        else if (name == "GB18030")
            gb18030 = confidence;
    }
    return utf8 > gb18030;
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
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString fromGb18030(const QByteArray& bytes) {
    QByteArray input = euroAsGb18030(bytes);
    // The decoder gives nothing for a sequence cut off at the end; a byte that continues no
    // sequence after it makes the decoder give U+FFFD for it, as it does inside the text.
    const bool sentinel = mayEndCutOff(input);
    if (sentinel)
        input.append('\0');
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(input);
    if (sentinel)
        text.chop(1);
    return text;
}

TextEncoding detectedEncoding(QByteArrayView bytes) {
    if (isAscii(bytes) || !QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8() ||
        isPlainSimplifiedChinese(bytes) || !detectorPrefersUtf8(bytes))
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
