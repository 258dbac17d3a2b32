// The format check's rule 3: time marks out of order, past the recording's end, far apart.
#include "delivery/format_check.h"

#include "delivery/format_check_clocks.h"
#include "playback/clock_text.h"

#include <algorithm>
#include <vector>

using namespace formatcheck;

namespace {

// The positions of the longest run of marks in order (times never going back), by patience
// sorting; among runs of the same length, the one that ends with the later marks of the text.
std::vector<bool> inOrder(const QList<TimeMark>& marks) {
    const qsizetype n = marks.size();
    std::vector<qsizetype> tails; // the index of the smallest last mark of a run of each length
    std::vector<qsizetype> previous(size_t(n), -1);
    for (qsizetype i = 0; i < n; ++i) {
        const int seconds = marks[i].seconds;
        const auto place =
            std::upper_bound(tails.begin(), tails.end(), seconds,
                             [&](int value, qsizetype tail) { return value < marks[tail].seconds; });
        if (place != tails.begin())
            previous[size_t(i)] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> kept(size_t(n), false);
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

} // namespace

QList<CheckFinding> timeMarkFindings(const CheckText& text, const QString& unclearWord,
                                     double recordingSeconds, int stretchMinutes) {
    const QList<TimeMark> marks = timeMarksIn(text.text());
    const std::vector<bool> kept = inOrder(marks);
    const bool lengthKnown = recordingSeconds > 0;
    const QString length = lengthKnown ? widenedClockText(playerTimeText(recordingSeconds)) : QString();
    QList<CheckFinding> findings;
    const auto find = [&](const TimeMark& mark, const QString& what) {
        findings.append({CheckRule::TimeMarks, mark.start, mark.length, what});
    };
    // The marks in order just before and after each one out of order; those after, found from the
    // end once (a search ahead from each took the square of their number).
    std::vector<qsizetype> nextKeptAfter(size_t(marks.size()));
    for (qsizetype i = marks.size() - 1, next = marks.size(); i >= 0; --i) {
        nextKeptAfter[size_t(i)] = next;
        if (kept[size_t(i)])
            next = i;
    }
    qsizetype lastKept = -1;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const TimeMark& mark = marks[i];
        if (kept[size_t(i)]) {
            lastKept = i;
        } else {
            const qsizetype nextKept = nextKeptAfter[size_t(i)];
            const QString clock = clockOf(mark.seconds);
            if (lastKept >= 0 && nextKept < marks.size())
                find(mark,
                     QStringLiteral("时间标记 %1 不在前后的 %2 和 %3 之间")
                         .arg(clock, clockOf(marks[lastKept].seconds), clockOf(marks[nextKept].seconds)));
            else if (lastKept >= 0)
                find(
                    mark,
                    QStringLiteral("时间标记 %1 早于前面的 %2").arg(clock, clockOf(marks[lastKept].seconds)));
            else
                find(mark, QStringLiteral("时间标记 %1 晚于后面的 %2")
                               .arg(clock, clockOf(marks[std::min(nextKept, marks.size() - 1)].seconds)));
        }
        if (lengthKnown && mark.seconds > recordingSeconds)
            find(mark, QStringLiteral("时间标记 %1 超出录音长度 %2").arg(clockOf(mark.seconds), length));
    }
    if (lengthKnown) {
        for (const UnclearMark& mark : unclearMarksOf(text.text(), unclearWord))
            if (mark.seconds > recordingSeconds)
                findings.append({CheckRule::TimeMarks, mark.start, mark.length,
                                 QStringLiteral("听不清标记的时间 %1 超出录音长度 %2")
                                     .arg(clockOf(mark.seconds), length)});
    }
    const int longest = std::max(1, stretchMinutes) * 60;
    const QString stretch = QStringLiteral("%1 到 %2 之间超过 %3 分钟没有时间标记");
    int previous = 0;
    const TimeMark* lastInOrder = nullptr;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (!kept[size_t(i)])
            continue;
        const TimeMark& mark = marks[i];
        if (mark.seconds - previous > longest)
            find(mark, stretch.arg(clockOf(previous), clockOf(mark.seconds)).arg(stretchMinutes));
        previous = mark.seconds;
        lastInOrder = &mark;
    }
    if (lengthKnown && recordingSeconds - previous > longest) {
        if (lastInOrder)
            find(*lastInOrder, QStringLiteral("%1 到录音结束（%2）之间超过 %3 分钟没有时间标记")
                                   .arg(clockOf(previous), length)
                                   .arg(stretchMinutes));
        else
            findings.append(
                {CheckRule::TimeMarks, 0, 0, QStringLiteral("全文没有时间标记（录音长 %1）").arg(length)});
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
    return findings;
}
