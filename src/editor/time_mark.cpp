#include "editor/time_mark.h"

#include <algorithm>

namespace {

bool isClockCharacter(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':');
}

int digitAt(QStringView text, qsizetype at, char16_t highest) {
    const char16_t c = text[at].unicode();
    return c >= u'0' && c <= highest ? int(c - u'0') : -1;
}

// The time of a mark that starts at `at`, if one does.
std::optional<int> markSecondsAt(QStringView text, qsizetype at) {
    if (at + kTimeMarkLength > text.size() || text[at + 3] != u':' || text[at + 6] != u':' ||
        text[at + 9] != u'-')
        return std::nullopt;
    const int digits[] = {digitAt(text, at + 1, u'9'), digitAt(text, at + 2, u'9'),
                          digitAt(text, at + 4, u'5'), digitAt(text, at + 5, u'9'),
                          digitAt(text, at + 7, u'5'), digitAt(text, at + 8, u'9')};
    for (const int digit : digits)
        if (digit < 0)
            return std::nullopt;
    return (digits[0] * 10 + digits[1]) * 3600 + (digits[2] * 10 + digits[3]) * 60 + digits[4] * 10 +
           digits[5];
}

// Calls found(mark) for each mark of the text, in order.
template <typename Found> void forEachTimeMark(QStringView text, Found found) {
    qsizetype at = text.indexOf(u'-');
    while (at >= 0 && at + kTimeMarkLength <= text.size()) {
        if (const auto seconds = markSecondsAt(text, at)) {
            found(FoundTimeMark{at, *seconds});
            at = text.indexOf(u'-', at + kTimeMarkLength);
        } else {
            at = text.indexOf(u'-', at + 1);
        }
    }
}

} // namespace

QString timeMark(const QString& clockText) {
    return QLatin1Char('-') + clockText + QLatin1Char('-');
}

std::optional<TextSpan> clockWordAt(const QString& text, qsizetype position) {
    if (position < 0 || position > text.size())
        return std::nullopt;
    qsizetype start = position;
    while (start > 0 && isClockCharacter(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && isClockCharacter(text[end]))
        ++end;
    for (qsizetype i = start; i < end; ++i) {
        if (text[i].isDigit())
            return TextSpan{start, end};
    }
    return std::nullopt;
}

qsizetype timeMarkEnd(const QString& text, qsizetype clockEnd) {
    if (clockEnd >= 0 && clockEnd < text.size() && text[clockEnd] == QLatin1Char('-'))
        return clockEnd + 1;
    return clockEnd;
}

std::optional<FoundTimeMark> lastTimeMark(QStringView text, qsizetype end) {
    std::optional<FoundTimeMark> last;
    forEachTimeMark(text.left(std::clamp<qsizetype>(end, 0, text.size())),
                    [&](const FoundTimeMark& mark) { last = mark; });
    return last;
}

std::optional<int> greatestTimeMark(QStringView text) {
    std::optional<int> greatest;
    forEachTimeMark(
        text, [&](const FoundTimeMark& mark) { greatest = std::max(greatest.value_or(0), mark.seconds); });
    return greatest;
}
