#pragma once

#include <QString>

// The replay loop: the last seconds before the key, played again and again.
struct LoopBounds {
    double start = 0;
    double end = 0;

    bool operator==(const LoopBounds&) const = default;
};

// From `seconds` before the position (never below 0) to the position. A loop at the very start
// still lasts a moment, so that it plays at all.
LoopBounds replayLoopBounds(double position, int seconds);
// Where playback goes next: back to the start once it has reached the end.
bool loopHasEnded(const LoopBounds& loop, double position);

// What the loop does at a look at the player: goes back to its start once its end is reached
// (also when the recording ended there, which stops the player), waits while playback is inside
// it, and ends when playback stopped or paused inside it: that pause was the typist's.
enum class LoopTurn { Wait, Restart, End };
LoopTurn loopTurn(const LoopBounds& loop, bool playing, double position);
// The strip's note while the loop runs: "重听 00:01:18–00:01:23".
QString replayLoopNote(const LoopBounds& loop);

// F3: between the speed in use and the slow speed. F3 again returns to the speed before,
// unless the speed was changed meanwhile.
class SlowSpeedToggle {
public:
    // The speed to set when F3 is pressed at the current speed.
    double toggle(double current, double slow);

private:
    double m_before = 0; // 0: not slowed
    double m_slowed = 0; // the speed set by the last toggle
};

// The time mark that begins a new paragraph: the position `lead` seconds earlier, never below 0.
QString paragraphMark(double position, int lead);
