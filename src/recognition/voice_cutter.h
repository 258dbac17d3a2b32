#pragma once

#include "recognition/model_folder.h"
#include "recognition/sound_cutter.h"

#include <QString>

#include <memory>

// Cuts the sound where sherpa-onnx's voice activity detection (a Silero model) hears speech begin
// and end: a window of 32 ms is speech above a probability of 0.5; 0.25 s of speech start a segment,
// 0.5 s of silence end it, and past 20 s the detector cuts at shorter pauses. A segment starts where
// the detector puts it (about 0.3 s before it was sure) and is given 0.2 s of what followed it; one
// that reaches 25 s is cut there. Should the detector fail part of the way, the pause rule goes on.
class VoiceCutter : public SoundCutter {
public:
    ~VoiceCutter() override;
    // The detector on that model file; null where it cannot be made or does not run.
    static std::unique_ptr<VoiceCutter> load(const QString& model);

    std::vector<SoundSegment> feed(const float* samples, int64_t count) override;
    std::vector<SoundSegment> finish() override;

private:
    struct Impl;
    explicit VoiceCutter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// What cuts the sound for that folder: its voice activity detection where it holds a usable Silero
// model that loads, else the pause rule.
std::unique_ptr<SoundCutter> soundCutterFor(const ModelFolder& folder);
