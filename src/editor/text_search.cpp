#include "editor/text_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool isDigit(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x39;
}

unsigned char at(QByteArrayView text, qsizetype i) {
    return static_cast<unsigned char>(text[i]);
}

// A byte that only ever stands for a character of its own and ends it: below 0x81, and neither
// a digit (which may be the second or fourth byte of a four-byte character) nor a trail byte of
// a double-byte character (0x40 and up).
bool isLoneCharacter(unsigned char byte) {
    return byte < 0x30 || (byte >= 0x3A && byte < 0x40);
}

// The last offset at or before p, and not before floor, that is sure to be a character boundary.
qsizetype boundaryAtOrBefore(QByteArrayView text, qsizetype p, qsizetype floor) {
    for (qsizetype i = p; i > floor; --i) {
        if (isLoneCharacter(at(text, i - 1)))
            return i;
    }
    return floor;
}

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

bool hasZeroByte(std::uint64_t word) {
    return ((word - kOnes) & ~word & kHighBits) != 0;
}

// Whether all eight bytes lie in 0x81 to 0xFE.
bool allLeadBytes(std::uint64_t word) {
    return (word & kHighBits) == kHighBits && !hasZeroByte(word ^ (kOnes * 0x80)) &&
           !hasZeroByte(word ^ (kOnes * 0xFF));
}

// Where the run of bytes 0x81 to 0xFE that ends at p begins, not before floor.
qsizetype leadRunStart(QByteArrayView text, qsizetype p, qsizetype floor) {
    const char* bytes = text.data();
    qsizetype i = p;
    for (std::uint64_t word; i - 8 >= floor; i -= 8) {
        std::memcpy(&word, bytes + i - 8, 8);
        if (!allLeadBytes(word))
            break;
    }
    while (i > floor && isGb18030Lead(static_cast<unsigned char>(bytes[i - 1])))
        --i;
    return i;
}

// Whether offset p is a character boundary. known is a boundary at or before p; it is moved to
// the last boundary at or before p, so that the next question starts from there.
bool isBoundary(QByteArrayView text, qsizetype p, qsizetype& known) {
    const qsizetype start = leadRunStart(text, p, known);
    if (start == known || !isDigit(at(text, start - 1))) {
        // The run starts on a boundary, and a run of bytes 0x81 to 0xFE holds only double-byte
        // characters, but for its last byte, which stands alone when no trail byte follows it.
        const bool boundary = (p - start) % 2 == 0 || gb18030CharLength(text, p - 1) == 1;
        known = boundary ? p : p - 1;
        return boundary;
    }
    // The digit before the run may be part of a four-byte character: walk from a sure boundary.
    qsizetype i = std::max(known, boundaryAtOrBefore(text, start - 1, known));
    qsizetype last = i;
    while (i < p) {
        last = i;
        i += gb18030CharLength(text, i);
    }
    known = i == p ? p : last;
    return i == p;
}

} // namespace

qsizetype findKeyword(QByteArrayView text, QByteArrayView keyword, qsizetype from) {
    if (keyword.isEmpty() || from < 0)
        return -1;
    // A boundary at or before every candidate still to come.
    qsizetype known = from;
    for (qsizetype searchFrom = from;; searchFrom++) {
        searchFrom = text.indexOf(keyword, searchFrom);
        if (searchFrom < 0)
            return -1;
        const qsizetype p = searchFrom;
        if (!isBoundary(text, p, known))
            continue;
        qsizetype start = p;
        if (isBoundary(text, p + keyword.size(), start))
            return p;
    }
}

QByteArrayView trimmedKeyword(QByteArrayView keyword) {
    qsizetype begin = 0;
    qsizetype end = keyword.size();
    while (begin < end && at(keyword, begin) <= 0x20)
        ++begin;
    while (end > begin && at(keyword, end - 1) <= 0x20)
        --end;
    return keyword.sliced(begin, end - begin);
}

qsizetype textPositionOf(QByteArrayView text, qsizetype byteOffset) {
    qsizetype position = 0;
    for (qsizetype i = 0; i < byteOffset && i < text.size();) {
        const qsizetype length = gb18030CharLength(text, i);
        position += gb18030CodeUnits(text, i, length);
        i += length;
    }
    return position;
}

qsizetype byteOffsetOf(QByteArrayView text, qsizetype textPosition) {
    qsizetype i = 0;
    for (qsizetype position = 0; position < textPosition && i < text.size();) {
        const qsizetype length = gb18030CharLength(text, i);
        position += gb18030CodeUnits(text, i, length);
        i += length;
    }
    return i;
}
