#include "transcripts/gb18030_sequence.h"

namespace {

bool isDigit(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x39;
}

unsigned char at(QByteArrayView text, qsizetype i) {
    return static_cast<unsigned char>(text[i]);
}

// Four-byte sequences counted from 81 30 81 30; those from 90 30 81 30 to E3 32 9A 35 stand for
// U+10000 to U+10FFFF, the ones beyond for no character.
constexpr int kFirstSupplementary = 189000;
constexpr int kLastSupplementary = kFirstSupplementary + 0xFFFFF;

} // namespace

qsizetype gb18030CharLength(QByteArrayView text, qsizetype i) {
    const qsizetype n = text.size();
    if (!isGb18030Lead(at(text, i)) || i + 1 >= n)
        return 1;
    const unsigned char second = at(text, i + 1);
    if (isDigit(second))
        return (i + 3 < n && isGb18030Lead(at(text, i + 2)) && isDigit(at(text, i + 3))) ? 4 : 1;
    // 0xFF is no trail byte, but the decoder takes it together with the lead byte for one U+FFFD.
    if (second >= 0x40 && second != 0x7F)
        return 2;
    return 1;
}

qsizetype gb18030CodeUnits(QByteArrayView text, qsizetype i, qsizetype length) {
    if (length != 4)
        return 1;
    const int index =
        (((at(text, i) - 0x81) * 10 + (at(text, i + 1) - 0x30)) * 126 + (at(text, i + 2) - 0x81)) * 10 +
        (at(text, i + 3) - 0x30);
    return (index >= kFirstSupplementary && index <= kLastSupplementary) ? 2 : 1;
}
