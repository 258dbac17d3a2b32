#pragma once

#include <QString>

// How the decoding of a recording's sound ended.
struct DecodedSound {
    enum class End {
        Whole,      // read to its end
        Unreadable, // not a recording FFmpeg opens
        NoSound,    // a recording without a sound track
        Damaged,    // reading stopped before the end: at `decoded`
        Cancelled,
    };
    End end = End::Unreadable;
    double decoded = 0;  // seconds of sound handed on
    double duration = 0; // the recording's length as its container says, 0 when it does not
};

// Whether a read that ended at `decoded` seconds stopped short of a recording of `duration`
// seconds: more than a second missing (containers round their lengths).
bool endedEarly(double decoded, double duration);

// What the typist is told when the sound ended otherwise than whole (empty for whole or
// cancelled); `name` is the recording's file name.
QString soundProblemText(const DecodedSound& sound, const QString& name);
