#pragma once

#include <optional>

// Where playing resumes, given the play state (MediaPlayer's codes), the position, the
// recording's length and the automatic rewind in seconds; nothing where it resumes where it
// stands. Only a pause goes back by the rewind, never before 0; a recording standing at its end
// starts again from 0, as it does without the rewind.
std::optional<double> resumePosition(int state, double positionSeconds, double lengthSeconds,
                                     int rewindSeconds);
