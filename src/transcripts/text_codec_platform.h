#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The platform's GB18030 converter and charset detector, beneath the codec's own rules
// (text_codec.h): ICU where Qt has it, code page 54936 on Windows.

QByteArray encodeGb18030(const QString& text);

// Decodes GB18030 bytes (a lone 0x80 already turned into the euro sign's A2 E3). A sequence that
// is no character, or is cut off at the end, becomes one U+FFFD, split as gb18030CharLength
// splits the bytes.
QString decodeGb18030(const QByteArray& bytes);

// Whether a charset detector rates UTF-8 above GB18030 for these bytes, which are valid UTF-8.
bool charsetDetectorPrefersUtf8(QByteArrayView bytes);
