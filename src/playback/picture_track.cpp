#include "playback/picture_track.h"

#include <cmath>

std::optional<MediaTrack> pictureTrack(const QList<MediaTrack>& tracks) {
    for (const MediaTrack& track : tracks) {
        if (track.type == QLatin1String("video") && !track.coverImage)
            return track;
    }
    return std::nullopt;
}

QSize shownPictureSize(const MediaTrack& track) {
    if (track.width <= 0 || track.height <= 0)
        return {640, 360};
    const double aspect = std::isfinite(track.pixelAspect) && track.pixelAspect > 0 ? track.pixelAspect : 1.0;
    const int width = static_cast<int>(std::lround(track.width * aspect));
    return {std::max(width, 1), track.height};
}
