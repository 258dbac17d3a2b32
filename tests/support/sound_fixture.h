#pragma once

#include <QString>

// Recordings whose sound is not one plain shape from start to end, made with ffmpeg: a tone
// throughout, its parts joined byte for byte as a recording cut together is.
enum class SoundShape {
    // Three seconds of stereo MP3 followed by three of mono (two files concatenated).
    StereoThenMono,
    // Three seconds of AC-3 in 5.1 followed by three in 2.0, as television sound changes.
    SurroundThenStereo,
    // Three seconds of MP3 at 44.1 kHz followed by three at 22.05 kHz.
    RateHalved,
};

// Writes such a recording; true when ffmpeg made it.
bool writeChangingSound(const QString& path, SoundShape shape);

// Writes a variable-bitrate MP3 without a length header: loud noise for its first seconds and
// near-silence after, seconds long in all. A player estimates its length from the first frames'
// bitrate and so takes it for much shorter than it is. True when ffmpeg made it.
bool writeMp3WithoutLengthHeader(const QString& path, double seconds);
