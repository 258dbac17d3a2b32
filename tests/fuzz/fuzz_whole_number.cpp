// The whole-number reading of the step durations: agrees with a plain reference.
#include "fuzz_check.h"
#include "playback/whole_number.h"

#include <QString>

#include <limits>
#include <optional>

namespace {

std::optional<qint32> reference(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    const auto number = wholeNumber(text);
    FUZZ_CHECK(number == reference(text));
    if (number)
        FUZZ_CHECK(wholeNumber(QString::number(*number)) == number);
    return 0;
}
