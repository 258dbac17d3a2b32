#include "playback/recording_length.h"

#include <cmath>

namespace {

// Decoders count a compressed recording's padding differently; within this they agree.
constexpr double kSlackSeconds = 1.0;

} // namespace

double recordingLength(double announcedSeconds, std::optional<double> measuredSeconds) {
    const double announced = std::isfinite(announcedSeconds) && announcedSeconds > 0 ? announcedSeconds : 0;
    if (!measuredSeconds || !std::isfinite(*measuredSeconds) || *measuredSeconds <= 0)
        return announced;
    return *measuredSeconds - announced > kSlackSeconds ? *measuredSeconds : announced;
}
