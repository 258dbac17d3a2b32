#include "delivery/format_check_clocks.h"

#include "delivery/format_check_characters.h"
#include "playback/clock_text.h"

#include <algorithm>

namespace formatcheck {

QString clockOf(int seconds) {
    return widenedClockText(playerTimeText(seconds));
}

std::optional<int> clockSeconds(QStringView text, qsizetype from, qsizetype to) {
    // On the bare units: every time mark of a long text passes here.
    const char16_t* units = text.utf16();
    const auto digit = [units](qsizetype at) { return int(units[at]) - '0'; };
    const auto isDigitAt = [&](qsizetype at) { return digit(at) >= 0 && digit(at) <= 9; };
    qsizetype i = from;
    qint64 hours = 0;
    while (i < to && isDigitAt(i)) {
        hours = std::min<qint64>(hours * 10 + digit(i), 500'000); // within an int's seconds
        ++i;
    }
    if (i - from < 2 || to - i != 6 || units[i] != u':' || units[i + 3] != u':' || !isDigitAt(i + 1) ||
        !isDigitAt(i + 2) || !isDigitAt(i + 4) || !isDigitAt(i + 5))
        return std::nullopt;
    const int minutes = digit(i + 1) * 10 + digit(i + 2);
    const int seconds = digit(i + 4) * 10 + digit(i + 5);
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    return int(hours * 3600 + minutes * 60 + seconds);
}

qsizetype clockRunEnd(QStringView text, qsizetype from) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    while (from < size && ((units[from] >= u'0' && units[from] <= u'9') || units[from] == u':'))
        ++from;
    return from;
}

std::optional<TimeMark> timeMarkAt(QStringView text, qsizetype at) {
    if (at + 1 >= text.size() || text[at] != QLatin1Char('-') || !isDigit(text[at + 1]))
        return std::nullopt;
    const qsizetype end = clockRunEnd(text, at + 1);
    if (end >= text.size() || text[end] != QLatin1Char('-'))
        return std::nullopt;
    const std::optional<int> seconds = clockSeconds(text, at + 1, end);
    if (!seconds)
        return std::nullopt;
    return TimeMark{at, end + 1 - at, *seconds};
}

QList<TimeMark> timeMarksIn(QStringView text) {
    QList<TimeMark> marks;
    for (qsizetype at = text.indexOf(QLatin1Char('-')); at >= 0;
         at = text.indexOf(QLatin1Char('-'), at + 1)) {
        if (const std::optional<TimeMark> mark = timeMarkAt(text, at)) {
            marks.append(*mark);
            at = mark->start + mark->length - 1;
        }
    }
    return marks;
}

QList<UnclearMark> unclearMarksOf(const QString& text, const QString& word) {
    QList<UnclearMark> marks;
    if (word.isEmpty())
        return marks;
    const QString opening = QLatin1Char('[') + word + QLatin1Char(' ');
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        const qsizetype from = at + opening.size();
        const qsizetype end = clockRunEnd(text, from);
        if (end >= text.size() || text[end] != QLatin1Char(']'))
            continue;
        if (const std::optional<int> seconds = clockSeconds(text, from, end)) {
            marks.append({at, end + 1 - at, *seconds});
            at = end;
        }
    }
    return marks;
}

qsizetype wordsStart(QStringView line) {
    qsizetype i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
        } else if (const std::optional<TimeMark> mark = timeMarkAt(line, i)) {
            i += mark->length;
        } else {
            break;
        }
    }
    return i;
}

} // namespace formatcheck
