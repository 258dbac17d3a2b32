#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// One track of a recording as the player lists it.
struct MediaTrack {
    qint64 id = 0;
    QString type;            // "video", "audio", "sub"
    bool coverImage = false; // a still picture: an album cover or an attached image
    int width = 0;           // as stored, 0 when unknown
    int height = 0;
    double pixelAspect = 1.0; // the shape of one stored pixel, width over height
};

// The track whose picture is shown: the first moving picture. A recording with only a cover
// image has none, and is treated as a sound recording.
std::optional<MediaTrack> pictureTrack(const QList<MediaTrack>& tracks);

// The picture's size as shown: its pixels stretched to their aspect. A track of unknown size
// counts as 16:9.
QSize shownPictureSize(const MediaTrack& track);
