#include "transcripts/gb18030_sequence.h"
#include "transcripts/text_codec_platform.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

namespace {

// Whether the bytes may end in the beginning of a multi-byte sequence, which the decoder keeps
// back waiting for more: a lead byte among the last three.
bool mayEndCutOff(QByteArrayView bytes) {
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - 3);
    return std::any_of(bytes.begin() + from, bytes.end(),
                       [](char byte) { return isGb18030Lead(static_cast<unsigned char>(byte)); });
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

} // namespace

QByteArray encodeGb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString decodeGb18030(const QByteArray& bytes) {
    // The decoder gives nothing for a sequence cut off at the end; a byte that continues no
    // sequence after it makes the decoder give U+FFFD for it, as it does inside the text.
    const bool sentinel = mayEndCutOff(bytes);
    QByteArray input = bytes;
    if (sentinel)
        input.append('\0');
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(input);
    if (sentinel)
        text.chop(1);
    return text;
}

// Whether ICU's charset detector rates UTF-8 above GB18030 for these bytes.
bool charsetDetectorPrefersUtf8(QByteArrayView bytes) {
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
