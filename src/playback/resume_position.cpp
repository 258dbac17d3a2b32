#include "playback/resume_position.h"

#include <algorithm>

namespace {

// The player's own codes (MediaPlayer::State); the core knows nothing of the player.
constexpr int kPaused = 2;
// A position this close to the end is the end: the player reads the length there.
constexpr double kEndSlackSeconds = 0.01;

} // namespace

std::optional<double> resumePosition(int state, double positionSeconds, double lengthSeconds,
                                     int rewindSeconds) {
    if (state != kPaused || rewindSeconds <= 0)
        return std::nullopt;
    if (lengthSeconds > 0 && positionSeconds >= lengthSeconds - kEndSlackSeconds)
        return 0.0;
    return std::max(0.0, positionSeconds - rewindSeconds);
}
