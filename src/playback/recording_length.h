#pragma once

#include <optional>

// The length a recording goes by. A player announces a length from the file's header, or, where
// the header has none (an MP3 without its length header), estimates it from the first frames,
// which can fall far short. Once the whole sound was read (measured) and runs more than a second
// past the announced length, the measured length is the length: nothing of the sound lies beyond
// the end. A sound that ends before its announced length is a cut-off file, which the player
// strip reports where playing ends; there, as for a right header, the announced length stays.
double recordingLength(double announcedSeconds, std::optional<double> measuredSeconds);
