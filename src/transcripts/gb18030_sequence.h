#pragma once

#include <QByteArrayView>

// How GB18030 bytes split into characters, exactly as the decoder splits them: a lead byte (0x81
// to 0xFE) followed by a trail byte (0x40 to 0xFE but 0x7F) is a double-byte character, lead,
// digit, lead, digit a four-byte one; a lead byte followed by 0xFF is one sequence that is no
// character; every other byte, a lead byte without its trail included, stands alone. What is no
// character decodes to one U+FFFD.

inline bool isGb18030Lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// The number of bytes of the character that starts at offset i (1, 2 or 4).
qsizetype gb18030CharLength(QByteArrayView text, qsizetype i);

// The number of UTF-16 code units that the character of length bytes at offset i decodes to:
// 2 for a four-byte sequence of a character beyond the Basic Multilingual Plane, otherwise 1.
qsizetype gb18030CodeUnits(QByteArrayView text, qsizetype i, qsizetype length);
