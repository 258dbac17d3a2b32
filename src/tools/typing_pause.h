#pragma once

#include <QtGlobal>

#include <optional>

// Type-to-pause: playback pauses the moment the typist types while the recording plays, and plays
// on once the typing has rested for a while. It only ever plays on a pause of its own: one that
// the typist made, or took over (played, paused, stepped, went elsewhere), stays.
// Times are milliseconds of a steady clock that the caller reads.

inline constexpr int kShortestResumeDelayMs = 200;
inline constexpr int kLongestResumeDelayMs = 5000;

class TypingPause {
public:
    enum class Turn { Nothing, Pause, Resume };

    struct Typing {
        bool on = false;    // the typist wants it
        int delayMs = 1000; // the rest after which playback plays on
        bool playing = false;
        bool paused = false;
        bool looping = false; // the replay loop runs: its playing is wanted while typing
    };
    // The typist typed at nowMs: Pause when playback is to pause now. Typing during its own pause
    // starts the rest again.
    Turn typed(qint64 nowMs, const Typing& typing);
    // A look at nowMs: Resume once the rest is over and the player still stands paused. A player
    // that plays or stopped meanwhile was taken over: the pause is no longer its own.
    Turn look(qint64 nowMs, bool paused);
    // When the next look is due; nothing while no pause of its own waits.
    std::optional<qint64> resumeAt() const;
    // The typist steered playback: the pause is theirs now.
    void forget() { m_holds = false; }
    bool holdsPause() const { return m_holds; }

private:
    bool m_holds = false;
    qint64 m_resumeAt = 0;
};
