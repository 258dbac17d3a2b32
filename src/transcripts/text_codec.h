#pragma once

#include <QByteArray>
#include <QString>

// The program's text bytes: GB18030, which equals code page 936 for every CP936 character and
// writes any other character as its own GB18030 sequence, so nothing typed is ever lost.

QByteArray toGb18030(const QString& text);

// Reads GB18030 bytes. A lone 0x80 is read as the euro sign, as code page 936 has it; a byte
// sequence that is no character becomes U+FFFD.
QString fromGb18030(const QByteArray& bytes);

// Reads the bytes of a text file: by its byte-order mark when it starts with the mark of UTF-8
// (EF BB BF), UTF-16 little-endian (FF FE) or UTF-16 big-endian (FE FF), the mark itself not
// being part of the text; otherwise as GB18030, like fromGb18030.
QString fromTextFileBytes(const QByteArray& bytes);
