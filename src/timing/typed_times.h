#pragma once

#include "timing/text_times.h"

// `[听打] zhuizongyanchi` at first: the seconds a typist types behind the voice.
inline constexpr double kDefaultTypingLagSeconds = 2;

// What the player does while a character is typed. A stopped recording counts as paused where it
// stands.
enum class Listening { NoRecording, Playing, Paused };

// The time of a character typed now: the position (playing) or the pause's position, less the
// typist's lag, never before the start; none with no recording open.
CharTime typingTime(Listening listening, double positionSeconds, double lagSeconds);

// The time of characters typed (a key, an input method's word) at position over `removed`
// characters, from the times as they were before the edit. A correction keeps a word's place in the
// recording: the added characters carry the time of the first replaced character that has one, or
// else of the draft's character they follow (the nearest timed one before them on their line,
// which starts at lineStart), when that came from the draft; any other typing carries `typing`.
CharTime typedCharacterTime(const TextTimes& before, qsizetype position, qsizetype removed,
                            qsizetype lineStart, CharTime typing);
