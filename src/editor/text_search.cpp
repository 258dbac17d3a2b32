#include "editor/text_search.h"

#include <algorithm>

namespace {

bool isLead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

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

} // namespace

qsizetype gb18030CharLength(QByteArrayView text, qsizetype i) {
    const qsizetype n = text.size();
    if (!isLead(at(text, i)) || i + 1 >= n)
        return 1;
    const unsigned char second = at(text, i + 1);
    if (isDigit(second))
        return (i + 3 < n && isLead(at(text, i + 2)) && isDigit(at(text, i + 3))) ? 4 : 1;
    if (second >= 0x40 && second != 0x7F && second != 0xFF)
        return 2;
    return 1;
}

qsizetype findKeyword(QByteArrayView text, QByteArrayView keyword, qsizetype from) {
    if (keyword.isEmpty() || from < 0)
        return -1;
    // known: an offset sure to be a character boundary, never behind the search.
    qsizetype known = from;
    qsizetype searchFrom = from;
    while (true) {
        const qsizetype p = text.indexOf(keyword, searchFrom);
        if (p < 0)
            return -1;
        qsizetype i = std::max(known, boundaryAtOrBefore(text, p, known));
        while (i < p)
            i += gb18030CharLength(text, i);
        known = i;
        if (i == p) {
            const qsizetype end = p + keyword.size();
            while (i < end)
                i += gb18030CharLength(text, i);
            if (i == end)
                return p;
        }
        searchFrom = p + 1;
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

namespace {

// Four-byte sequences from 0x90 on stand for characters outside the Basic Multilingual Plane:
// two UTF-16 code units.
qsizetype codeUnitsOf(QByteArrayView text, qsizetype i, qsizetype length) {
    return (length == 4 && at(text, i) >= 0x90) ? 2 : 1;
}

} // namespace

qsizetype textPositionOf(QByteArrayView text, qsizetype byteOffset) {
    qsizetype position = 0;
    for (qsizetype i = 0; i < byteOffset && i < text.size();) {
        const qsizetype length = gb18030CharLength(text, i);
        position += codeUnitsOf(text, i, length);
        i += length;
    }
    return position;
}

qsizetype byteOffsetOf(QByteArrayView text, qsizetype textPosition) {
    qsizetype i = 0;
    for (qsizetype position = 0; position < textPosition && i < text.size();) {
        const qsizetype length = gb18030CharLength(text, i);
        position += codeUnitsOf(text, i, length);
        i += length;
    }
    return i;
}
