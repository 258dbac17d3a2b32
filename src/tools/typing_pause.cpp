/*
 * typed() starts a pause of its own or moves its end back, look() answers Resume once that end has
 * passed, and resumeAt() says when to look next; m_holds ties the three together.
 */
#include "tools/typing_pause.h"

TypingPause::Turn TypingPause::typed(qint64 nowMs, const Typing& typing) {
    if (m_holds) {
        if (typing.paused) {
            // With a 1000 ms delay, typing at 5000 and again at 5600 puts the end at 6600.
            m_resumeAt = nowMs + typing.delayMs;
            return Turn::Nothing;
        }
        // Played or stopped behind its back: the typist's now.
        m_holds = false;
    }
    if (!typing.on || !typing.playing || typing.looping)
        return Turn::Nothing;
    m_holds = true;
    m_resumeAt = nowMs + typing.delayMs;
    return Turn::Pause;
}

TypingPause::Turn TypingPause::look(qint64 nowMs, bool paused) {
    if (!m_holds)
        return Turn::Nothing;
    if (!paused) {
        m_holds = false;
        return Turn::Nothing;
    }
    if (nowMs < m_resumeAt)
        return Turn::Nothing;
    m_holds = false;
    return Turn::Resume;
}

std::optional<qint64> TypingPause::resumeAt() const {
    if (!m_holds)
        return std::nullopt;
    return m_resumeAt;
}
