#pragma once

#include "subtitles/subtitle_cues.h"
#include "timing/text_times.h"

#include <QString>

// The most characters of one subtitle cut from a draft, and the longest time it may span.
inline constexpr int kLongestTimedCue = 42;
inline constexpr Centis kLongestTimedCueCentis = 700;

// The subtitle cues of a text by its draft's times (typed characters' times are only as good as the
// typist's lag, so only the draft's count). Each line is cut into cues: after a sentence's end
// (。！？… and the quotes or brackets closing it), or before a cue would pass 42 characters or span
// more than 7 s, at its last pause (，、；： or a blank) where it has one. A cue starts at its first
// draft character's time and ends half a second after its last one's, a second after its start at
// the least, and never after the next cue starts. Time marks and control characters are left out,
// blanks trimmed. A piece with no draft time (typed or pasted words, a lone bracket) joins the cue
// before it (on a line of its own where it is on another line), or the first one after it. Cues
// are ordered by time; with the recording's length known (recordingMs > 0) none runs past it, and
// those starting at or after it are left out and counted.
SubtitleCueList timedSubtitleCues(const QString& text, const TextTimes& times, qint64 recordingMs);
