#pragma once

#include <optional>

// The length a recording goes by. A player announces a length from the file's header, or, where
// the header has none (an MP3 without its length header), estimates it from the first frames,
// which can be far off. Once the whole sound was read (measured), that is the length, unless it
// lies within a second of the announced one: a right header is kept as it is.
double recordingLength(double announcedSeconds, std::optional<double> measuredSeconds);
