// The double-click's clock word in any text at any position agrees with a plain scan of the
// text's runs of digits and colons.
#include "editor/time_mark.h"
#include "fuzz_check.h"

#include <optional>

namespace {

bool isClockCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u':';
}

std::optional<TextSpan> reference(const QString& text, qsizetype position) {
    if (position < 0 || position > text.size())
        return std::nullopt;
    for (qsizetype start = 0; start < text.size();) {
        if (!isClockCharacter(text[start])) {
            ++start;
            continue;
        }
        qsizetype end = start;
        bool digit = false;
        while (end < text.size() && isClockCharacter(text[end]))
            digit = text[end++] != u':' || digit;
        if (start <= position && position <= end && digit)
            return TextSpan{start, end};
        start = end;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(fuzzBytes(data + 1, size - 1));
    // From one before the start to one past the end.
    const qsizetype position = data[0] % (text.size() + 3) - 1;
    FUZZ_CHECK(clockWordAt(text, position) == reference(text, position));
    return 0;
}
