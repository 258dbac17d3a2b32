/*
 * Turns an edit or the caret at a draft position into the furthest checked time, and shows that
 * time as the player strip's note built on progressNote.
 */
#include "timing/checked_place.h"

#include "tools/time_mark_rules.h"

#include <algorithm>

std::optional<Centis> checkedAfter(std::optional<Centis> checked, const TextTimes& times,
                                   qsizetype position) {
    const std::optional<TimedPosition> draft = times.timeAtOrBefore(position, true);
    if (!draft)
        return checked;
    return checked ? std::max(*checked, draft->time.centis) : draft->time.centis;
}

QString checkedNote(std::optional<Centis> checked, double lengthSeconds) {
    // Dividing by 100 drops the hundredths: 12345 centis shows as 123 s.
    const QString marks =
        progressNote(checked ? std::optional<int>(*checked / 100) : std::nullopt, lengthSeconds);
    // The same clock and share as the marks' note: only what it measures differs.
    if (marks.isEmpty())
        return marks;
    // Drops as many leading characters as the marks' label has, and puts the checked label in
    // their place.
    return QStringLiteral("已校对至") + marks.sliced(QStringLiteral("已听打至").size());
}
