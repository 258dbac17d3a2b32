#pragma once

#include "playback/media_player.h"

#include <QTest>

#include <cmath>

// Waits of the real player's tests: mpv seeks and plays asynchronously.

// True once the player's position is within tolerance of seconds (at most 3 s of waiting).
inline bool positionArrivesNear(const MediaPlayer& player, double seconds, double tolerance = 0.1) {
    return QTest::qWaitFor([&] { return std::abs(player.currentPosition() - seconds) < tolerance; }, 3000);
}

// True once the position has moved on by 0.2 s: the recording is playing.
inline bool positionAdvances(const MediaPlayer& player) {
    const double from = player.currentPosition();
    return QTest::qWaitFor([&] { return player.currentPosition() > from + 0.2; }, 3000);
}
