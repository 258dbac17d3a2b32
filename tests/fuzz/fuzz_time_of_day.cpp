// The go-to field's time of day from any text: agrees with a plain reference, always in a day.
#include "fuzz_check.h"
#include "playback/time_of_day.h"

#include <QString>

#include <optional>

namespace {

// Blanks are ASCII white space: space, tab, line feed, vertical tab, form feed, carriage return.
bool isBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads up to two ASCII digits at i; nothing when there is none.
std::optional<int> field(const QString& text, qsizetype& i) {
    int value = 0;
    int digits = 0;
    while (i < text.size() && digits < 2 && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        ++digits;
        ++i;
    }
    return digits > 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> reference(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const auto hours = field(text, i);
    if (!hours || i >= text.size() || text[i] != u':')
        return std::nullopt;
    ++i;
    const auto minutes = field(text, i);
    if (!minutes)
        return std::nullopt;
    int seconds = 0;
    if (i < text.size() && text[i] == u':') {
        ++i;
        const auto read = field(text, i);
        if (!read)
            return std::nullopt;
        seconds = *read;
        if (i < text.size() && text[i] == u'.') {
            ++i;
            int fraction = 0;
            int digits = 0;
            while (i < text.size() && digits < 3 && text[i] >= u'0' && text[i] <= u'9') {
                fraction = fraction * 10 + (text[i].unicode() - u'0');
                ++digits;
                ++i;
            }
            if (digits == 0 || fraction != 0)
                return std::nullopt;
        }
    }
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i != text.size() || *hours > 23 || *minutes > 59 || seconds > 59)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + seconds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    const auto seconds = timeOfDaySeconds(text);
    FUZZ_CHECK(seconds == reference(text));
    if (seconds) {
        FUZZ_CHECK(*seconds >= 0 && *seconds < 24 * 3600);
        // The clock text of the result reads back the same.
        const QString clock = QStringLiteral("%1:%2:%3")
                                  .arg(*seconds / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(*seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(*seconds % 60, 2, 10, QLatin1Char('0'));
        FUZZ_CHECK(timeOfDaySeconds(clock) == seconds);
    }
    return 0;
}
