// The character count of any bytes agrees with a byte-by-byte count.
#include "editor/word_count.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qint64 high = 0;
    qint64 printable = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] >= 0x7F)
            ++high;
        else if (data[i] >= 0x21)
            ++printable;
    }
    const CharacterCount count = countCharacters(QByteArrayView(data, static_cast<qsizetype>(size)));
    FUZZ_CHECK(count.chinese == high / 2);
    FUZZ_CHECK(count.other == printable);
    return 0;
}
