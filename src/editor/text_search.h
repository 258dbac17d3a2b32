#pragma once

#include "transcripts/gb18030_sequence.h"

#include <QByteArrayView>

// Keyword search over the transcript's GB18030 bytes, comparing bytes exactly (case-sensitive,
// half-width and full-width forms differ). A match begins and ends on character boundaries: a
// byte match that starts or ends inside a double-byte character is no match.

// The smallest byte offset, at or after from, at which keyword occurs; -1 when there is none or
// the keyword is empty. from must lie on a character boundary (0, or the end of a character).
qsizetype findKeyword(QByteArrayView text, QByteArrayView keyword, qsizetype from = 0);

// The keyword with the bytes up to 0x20 (blanks and control bytes) removed from both ends.
QByteArrayView trimmedKeyword(QByteArrayView keyword);

// The position in the decoded text (UTF-16 code units) of a byte offset on a character boundary.
qsizetype textPositionOf(QByteArrayView text, qsizetype byteOffset);

// The byte offset of a position in the decoded text (UTF-16 code units); the inverse of
// textPositionOf. A position past the end gives the text's size.
qsizetype byteOffsetOf(QByteArrayView text, qsizetype textPosition);
