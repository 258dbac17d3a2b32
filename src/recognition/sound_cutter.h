#pragma once

#include <cstdint>
#include <vector>

// A stretch of 16 kHz mono sound to recognise on its own.
struct SoundSegment {
    int64_t start = 0; // the first sample's index in the whole recording
    std::vector<float> samples;
};

// What cuts a recording's sound into segments at its pauses, fed block by block (any sizes) so that
// only the segment under way is held: the pause rule on the signal's level (PauseCutter), or
// sherpa-onnx's voice activity detection where the model folder holds a Silero model.
class SoundCutter {
public:
    static constexpr int kRate = 16000;
    // Longest segment: a longer stretch of speech is cut there (the recognisers' models are trained
    // on sentences, and a segment's samples are held until it ends).
    static constexpr int64_t kLongest = int64_t(kRate) * 25;

    virtual ~SoundCutter() = default;
    // The segments that the block completes.
    virtual std::vector<SoundSegment> feed(const float* samples, int64_t count) = 0;
    // The segment under way at the end of the recording, if any.
    virtual std::vector<SoundSegment> finish() = 0;
};
