#include "transcripts/gb18030_codec.h"
#include "transcripts/text_codec_platform.h"

// Windows' code page 54936 is missing under Wine and differs from ICU in what it makes of bytes
// that are no character: GB18030 by the program's own tables, the same on every Windows.

QByteArray encodeGb18030(const QString& text) {
    return encodeGb18030ByTable(text);
}

QString decodeGb18030(const QByteArray& bytes) {
    return decodeGb18030ByTable(bytes);
}

// Windows has no charset detector to ask: UTF-8 that is not plain simplified Chinese when read
// as GB18030 is taken for UTF-8.
bool charsetDetectorPrefersUtf8(QByteArrayView) {
    return true;
}
