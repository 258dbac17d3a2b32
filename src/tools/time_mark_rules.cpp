/*
 * Decides when the typing flow places a periodic time mark, and words the progress note from the
 * latest mark against the recording's length.
 */
#include "tools/time_mark_rules.h"

#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

namespace {

bool isClosing(QChar c) {
    return QStringView(u"”’」』）》】〕\"')]").contains(c);
}

bool isSentenceEnd(QChar c) {
    return QStringView(u"。！？…\r\n\u2028\u2029").contains(c);
}

QString clockText(double seconds) {
    return widenedClockText(playerTimeText(seconds));
}

} // namespace

bool endsSentence(QStringView typed) {
    qsizetype end = typed.size();
    // Closing marks are skipped first, so “好。” is judged by 。; closing marks alone never end a
    // sentence.
    while (end > 0 && isClosing(typed[end - 1]))
        --end;
    return end > 0 && isSentenceEnd(typed[end - 1]);
}

bool periodicMarkDue(double position, std::optional<int> lastMarkSeconds, int minutes) {
    if (minutes <= 0 || !std::isfinite(position))
        return false;
    // Without a mark the period counts from 0: at 10 minutes, a sentence end at 600 seconds is
    // due.
    return position >= lastMarkSeconds.value_or(0) + minutes * 60.0;
}

QString progressNote(std::optional<int> latestMarkSeconds, double lengthSeconds) {
    if (!latestMarkSeconds || !std::isfinite(lengthSeconds) || lengthSeconds < 1)
        return {};
    const double length = std::floor(lengthSeconds);
    const int mark = *latestMarkSeconds;
    int percent = int(std::lround(100.0 * mark / length));
    // Example: a mark at 3599 of 3600 seconds rounds to 100 but is held at 99.
    percent = mark >= length ? 100 : std::min(percent, 99);
    return QStringLiteral("已听打至 %1 / %2（%3%）").arg(clockText(mark), clockText(length)).arg(percent);
}
