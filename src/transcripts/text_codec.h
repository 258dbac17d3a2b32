#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program's text bytes: GB18030, which equals code page 936 for every CP936 character and
// writes any other character as its own GB18030 sequence, so nothing typed is ever lost.

QByteArray toGb18030(const QString& text);

// Reads GB18030 bytes. A lone 0x80 is read as the euro sign, as code page 936 has it; a byte
// sequence that is no character, or is cut off at the end, becomes U+FFFD.
QString fromGb18030(const QByteArray& bytes);

enum class TextEncoding { Gb18030, Utf8 };

// The encoding of a text file that has no byte-order mark. UTF-8 only when the bytes are valid
// UTF-8 beyond ASCII, the charset detector rates UTF-8 above GB18030, and read as GB18030 they
// would not be plain simplified Chinese text (GB2312 characters and ASCII only), which short
// GB18030 texts can be while being valid UTF-8 by chance. GB18030 otherwise.
TextEncoding detectedEncoding(QByteArrayView bytes);

// Reads the bytes of a text file from anywhere: by its byte-order mark when it starts with the
// mark of UTF-8 (EF BB BF, followed by valid UTF-8), UTF-16 little-endian (FF FE) or UTF-16
// big-endian (FE FF), the mark itself not being part of the text; otherwise in the encoding
// that detectedEncoding gives.
QString fromTextFileBytes(const QByteArray& bytes);

// The text with each lone UTF-16 surrogate (a clipboard, a journal or a UTF-16 file can bring one)
// made U+FFFD; surrogate pairs stay. QRegularExpression refuses a whole text with one in it.
QString withLoneSurrogatesReplaced(QString text);
