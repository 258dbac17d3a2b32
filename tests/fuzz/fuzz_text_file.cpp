// Reading text files: any bytes read without fault; a transcript the program saved reads back
// exactly as it was typed; a UTF-8 file with its mark reads as its UTF-8; the detector never
// calls invalid UTF-8 UTF-8.
#include "fuzz_check.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_file.h"

#include <QString>
#include <QStringDecoder>
#include <QUtf8StringView>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);

    const QString read = decodeTextFile(bytes);
    FUZZ_CHECK(!read.contains(u'\r'));
    if (detectedEncoding(bytes) == TextEncoding::Utf8)
        FUZZ_CHECK(QUtf8StringView(bytes).isValidUtf8());
    if (bytes.startsWith("\xEF\xBB\xBF") && QUtf8StringView(bytes.mid(3)).isValidUtf8()) {
        // A second mark is text: QString::fromUtf8 would drop it.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        QString expected = utf8.decode(bytes.mid(3));
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        FUZZ_CHECK(read == expected);
    }

    // The text area holds '\n' line breaks and no CR.
    QString typed = QString::fromUtf8(bytes);
    typed.replace(u'\r', u'\n');
    FUZZ_CHECK(decodeTranscript(encodeTranscript(typed)) == typed);
    return 0;
}
