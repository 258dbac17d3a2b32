// The GB18030 codec: any text encodes and decodes back to itself; bytes that decode without loss
// encode back to the same bytes (a lone 0x80 to the euro's A2 E3); the character rule counts the
// decoded text's code units exactly.
#include "fuzz_check.h"
#include "transcripts/gb18030_sequence.h"
#include "transcripts/text_codec.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);

    const QString text = QString::fromUtf8(bytes); // any valid text, U+FFFD where bytes are no UTF-8
    FUZZ_CHECK(fromGb18030(toGb18030(text)) == text);

    const QString decoded = fromGb18030(bytes);
    QByteArray withEuro;
    qsizetype units = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = gb18030CharLength(bytes, i);
        units += gb18030CodeUnits(bytes, i, length);
        withEuro += bytes[i] == '\x80' ? QByteArray("\xA2\xE3") : bytes.mid(i, length);
        i += length;
    }
    FUZZ_CHECK(decoded.size() == units);
    if (!decoded.contains(QChar::ReplacementCharacter))
        FUZZ_CHECK(toGb18030(decoded) == withEuro);
    return 0;
}
