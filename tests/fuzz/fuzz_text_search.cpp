// The keyword search on character boundaries and the position mapping, on any bytes: they agree
// with a plain walk by the character rule and with the decoder.
#include "editor/text_search.h"
#include "fuzz_check.h"
#include "transcripts/text_codec.h"

#include <QSet>

namespace {

QSet<qsizetype> boundariesOf(const QByteArray& text) {
    QSet<qsizetype> boundaries{0};
    for (qsizetype i = 0; i < text.size();) {
        i += gb18030CharLength(text, i);
        boundaries << i;
    }
    return boundaries;
}

qsizetype naiveFind(const QByteArray& text, const QByteArray& keyword, qsizetype from,
                    const QSet<qsizetype>& boundaries) {
    if (keyword.isEmpty())
        return -1;
    for (qsizetype p = from; p + keyword.size() <= text.size(); ++p) {
        if (boundaries.contains(p) && boundaries.contains(p + keyword.size()) &&
            text.mid(p, keyword.size()) == keyword)
            return p;
    }
    return -1;
}

QByteArray naiveTrimmed(const QByteArray& keyword) {
    QByteArray trimmed = keyword;
    while (!trimmed.isEmpty() && static_cast<unsigned char>(trimmed.front()) <= 0x20)
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && static_cast<unsigned char>(trimmed.back()) <= 0x20)
        trimmed.chop(1);
    return trimmed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // where to start \0 keyword \0 text
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 2);
    const QByteArray& keyword = fields[1];
    const QByteArray& text = fields[2];
    const QSet<qsizetype> boundaries = boundariesOf(text);

    // The start: a boundary, as the caller always gives one.
    qsizetype from = 0;
    for (const char byte : fields[0])
        from = (from * 31 + static_cast<unsigned char>(byte)) % (text.size() + 1);
    while (!boundaries.contains(from))
        ++from;

    const qsizetype found = findKeyword(text, keyword, from);
    FUZZ_CHECK(found == naiveFind(text, keyword, from, boundaries));
    FUZZ_CHECK(trimmedKeyword(keyword).toByteArray() == naiveTrimmed(keyword));

    // Byte offsets on boundaries map to the positions in the decoded text and back.
    for (const qsizetype offset : {from, found, text.size()}) {
        if (offset < 0)
            continue;
        const qsizetype position = textPositionOf(text, offset);
        FUZZ_CHECK(position == fromGb18030(text.left(offset)).size());
        FUZZ_CHECK(byteOffsetOf(text, position) == offset);
    }
    return 0;
}
