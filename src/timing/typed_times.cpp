/*
 * Chooses the time that typed characters carry: the player's position less the typist's lag,
 * unless the edit replaces or follows timed draft text, whose time it keeps.
 */
#include "timing/typed_times.h"

#include <cmath>

CharTime typingTime(Listening listening, double positionSeconds, double lagSeconds) {
    if (listening == Listening::NoRecording || !std::isfinite(positionSeconds))
        return CharTime::none();
    const double lag = std::isfinite(lagSeconds) ? lagSeconds : 0;
    const std::optional<Centis> centis = centisOf(positionSeconds - lag);
    return centis ? CharTime::typed(*centis) : CharTime::none();
}

CharTime typedCharacterTime(const TextTimes& before, qsizetype position, qsizetype removed,
                            qsizetype lineStart, CharTime typing) {
    if (before.timedCount() == 0)
        return typing;
    // The first replaced character that has a time gives it, bounded by the text's size.
    for (qsizetype at = position; at < position + removed && at < before.size(); ++at) {
        if (const CharTime replaced = before.at(at); replaced.has())
            return replaced;
    }
    if (position > lineStart) {
        const std::optional<TimedPosition> followed = before.timeAtOrBefore(position - 1);
        // A time from an earlier line, or one that was typed, gives way to the typing time.
        if (followed && followed->position >= lineStart && followed->time.origin == TimeOrigin::Draft)
            return followed->time;
    }
    return typing;
}
