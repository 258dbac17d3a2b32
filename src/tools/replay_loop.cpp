/*
 * Holds the rules for the replay loop, the F3 speed toggle and a new paragraph's time mark; a
 * loop's bounds are set once, then loopTurn is asked on each look at the player.
 */
#include "tools/replay_loop.h"

#include "editor/time_mark.h"
#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

namespace {

// The shortest loop: at position 0 the loop would otherwise be empty.
constexpr double kShortestLoop = 0.5;

QString clockText(double seconds) {
    return widenedClockText(playerTimeText(seconds));
}

} // namespace

LoopBounds replayLoopBounds(double position, int seconds) {
    // Example: at position 0.2 with 5 seconds the loop runs from 0 to 0.5; at 83 it runs from 78
    // to 83.
    const double end = std::max(position, kShortestLoop);
    return {std::max(0.0, end - seconds), end};
}

bool loopHasEnded(const LoopBounds& loop, double position) {
    return position >= loop.end;
}

LoopTurn loopTurn(const LoopBounds& loop, bool playing, double position) {
    if (loopHasEnded(loop, position))
        return LoopTurn::Restart;
    return playing ? LoopTurn::Wait : LoopTurn::End;
}

QString replayLoopNote(const LoopBounds& loop) {
    return QStringLiteral("重听 %1–%2").arg(clockText(loop.start), clockText(loop.end));
}

double SlowSpeedToggle::toggle(double current, double slow) {
    // A speed within 0.05 of the last slow one counts as still slowed; a speed changed meanwhile
    // starts a new toggle instead of returning.
    const bool slowed = m_before > 0 && std::abs(current - m_slowed) < 0.05;
    if (slowed) {
        const double before = m_before;
        m_before = 0;
        return before;
    }
    m_before = current;
    m_slowed = slow;
    return slow;
}

QString paragraphMark(double position, int lead) {
    return timeMark(clockText(std::max(0.0, position - lead)));
}
