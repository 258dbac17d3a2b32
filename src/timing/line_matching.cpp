/*
 * Pairs the lines of a changed text with those of its earlier form by comparing hashes. A stack of
 * stretches holds the ranges still to pair, starting with both whole texts. For each stretch
 * popped, equal ends are paired first. Then lines found once on each side serve as anchors, kept
 * where longestRising shows their order agrees, and the gaps between anchors go back on the stack.
 * A shared budget stops the loop.
 */
#include "timing/line_matching.h"

#include <QHash>

#include <algorithm>

namespace {

// Half-open ranges [beforeStart, beforeEnd) of before and [afterStart, afterEnd) of after that are
// still to be paired.
struct Stretch {
    qsizetype beforeStart, beforeEnd, afterStart, afterEnd;
};

// Per hash within one stretch: how often it occurs on each side and the last index seen there. The
// index means something only when its count is 1.
struct Sightings {
    int inBefore = 0;
    int inAfter = 0;
    qsizetype beforeAt = 0;
    qsizetype afterAt = 0;
};

// Indices of a longest strictly rising subsequence of values.
std::vector<size_t> longestRising(const std::vector<qsizetype>& values) {
    // The tails' values stay strictly rising, so lower_bound finds where each value goes. An equal
    // value replaces a tail rather than extending it, which keeps the run strict. For values 3, 1,
    // 2: tails go [0], then [1], then [1, 2], previous[2] is 1, and the chain is [1, 2].
    std::vector<size_t> tails; // index of the smallest tail of each length
    std::vector<qsizetype> previous(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto place =
            std::lower_bound(tails.begin(), tails.end(), values[i],
                             [&](size_t tail, qsizetype value) { return values[tail] < value; });
        if (place != tails.begin())
            previous[i] = qsizetype(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<size_t> chain;
    // Walks back from the end of the longest run through previous; -1 marks a run's first element.
    for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0; i = previous[size_t(i)])
        chain.push_back(size_t(i));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

std::vector<qsizetype> matchedLines(const std::vector<quint64>& before, const std::vector<quint64>& after) {
    std::vector<qsizetype> matched(after.size(), -1);
    // Each stretch looked at costs its length; crafted hashes cannot make it quadratic.
    qint64 budget = 16 * qint64(before.size() + after.size()) + 4096;
    std::vector<Stretch> work{{0, qsizetype(before.size()), 0, qsizetype(after.size())}};
    while (!work.empty()) {
        Stretch s = work.back();
        work.pop_back();
        while (s.beforeStart < s.beforeEnd && s.afterStart < s.afterEnd &&
               before[size_t(s.beforeStart)] == after[size_t(s.afterStart)])
            matched[size_t(s.afterStart++)] = s.beforeStart++;
        while (s.beforeStart < s.beforeEnd && s.afterStart < s.afterEnd &&
               before[size_t(s.beforeEnd - 1)] == after[size_t(s.afterEnd - 1)])
            matched[size_t(--s.afterEnd)] = --s.beforeEnd;
        // With one side used up, the other side's lines stay at -1.
        if (s.beforeStart == s.beforeEnd || s.afterStart == s.afterEnd)
            continue;
        budget -= (s.beforeEnd - s.beforeStart) + (s.afterEnd - s.afterStart);
        // Stretches still on the stack are dropped, and their lines stay unmatched.
        if (budget < 0)
            break;

        QHash<quint64, Sightings> seen;
        for (qsizetype i = s.beforeStart; i < s.beforeEnd; ++i) {
            Sightings& sightings = seen[before[size_t(i)]];
            ++sightings.inBefore;
            sightings.beforeAt = i;
        }
        // Lines found once in both, in the order of after.
        std::vector<qsizetype> afterAt;
        for (qsizetype i = s.afterStart; i < s.afterEnd; ++i) {
            const auto found = seen.find(after[size_t(i)]);
            if (found == seen.end())
                continue;
            ++found->inAfter;
            found->afterAt = i;
        }
        // A second pass is needed because the counts in after are complete only once the pass
        // above has seen the whole stretch.
        for (qsizetype i = s.afterStart; i < s.afterEnd; ++i) {
            const auto found = seen.constFind(after[size_t(i)]);
            if (found != seen.constEnd() && found->inBefore == 1 && found->inAfter == 1)
                afterAt.push_back(i);
        }
        std::vector<qsizetype> beforeAt;
        beforeAt.reserve(afterAt.size());
        for (const qsizetype i : afterAt)
            beforeAt.push_back(seen.value(after[size_t(i)]).beforeAt);
        // afterAt already rises in after, so the longest run rising in before gives anchors that
        // agree in both orders.
        const std::vector<size_t> anchors = longestRising(beforeAt);

        // The anchors are matched; the stretches between them are looked at in turn.
        qsizetype beforeFrom = s.beforeStart;
        qsizetype afterFrom = s.afterStart;
        for (const size_t anchor : anchors) {
            const qsizetype b = beforeAt[anchor];
            const qsizetype a = afterAt[anchor];
            matched[size_t(a)] = b;
            // Pushes only a gap with lines on both sides; a one-sided gap has nothing to pair.
            if (b > beforeFrom && a > afterFrom)
                work.push_back({beforeFrom, b, afterFrom, a});
            beforeFrom = b + 1;
            afterFrom = a + 1;
        }
        // A stretch with no anchors is not pushed again. Pushing it would bring back the same
        // stretch, so its lines stay unmatched.
        if (!anchors.empty() && beforeFrom < s.beforeEnd && afterFrom < s.afterEnd)
            work.push_back({beforeFrom, s.beforeEnd, afterFrom, s.afterEnd});
    }
    return matched;
}
