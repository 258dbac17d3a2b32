#include "recognition/voice_cutter.h"

#include "recognition/pause_cutter.h"
#include "recognition/sherpa_onnx_api.h"
#include "settings/narrow_path.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWindow = 512;
constexpr int64_t kPadAfter = SoundCutter::kRate / 5;
constexpr int64_t kRecent = SoundCutter::kRate; // kept to pad a segment's end from
// Fed a window at a time: the detector dates a segment's start from the end of the block it was fed
// in, and checks the longest segment between blocks.
constexpr int kBlock = kWindow;
// The detector counts its samples in 32 bits: it is begun anew in a pause before they run out.
constexpr int64_t kBeginAnewAfter = int64_t(1) << 30;

} // namespace

struct VoiceCutter::Impl {
    const SherpaOnnxVoiceActivityDetector* detector = nullptr;
    int64_t base = 0;          // the recording's index of the detector's first sample
    int64_t fed = 0;           // samples fed to the detector since it began
    int64_t speechFrom = -1;   // `fed` when the segment under way was first seen
    std::vector<float> recent; // the last samples fed, at least kRecent where there were as many
    std::unique_ptr<PauseCutter> fallback;
    int64_t fallbackBase = 0;

    ~Impl() {
        if (detector)
            SherpaOnnxDestroyVoiceActivityDetector(detector);
    }

    void remember(const float* samples, int64_t count) {
        recent.insert(recent.end(), samples, samples + count);
        if (int64_t(recent.size()) > 2 * kRecent) // trimmed now and then, not at every window
            recent.erase(recent.begin(), recent.end() - kRecent);
    }

    // The detector's finished segments, each given what followed it where that was fed already.
    void collect(std::vector<SoundSegment>& done) {
        while (!SherpaOnnxVoiceActivityDetectorEmpty(detector)) {
            const SherpaOnnxSpeechSegment* found = SherpaOnnxVoiceActivityDetectorFront(detector);
            if (found && found->n > 0) {
                SoundSegment segment;
                segment.start = base + found->start;
                segment.samples.assign(found->samples, found->samples + found->n);
                const int64_t end = found->start + int64_t(found->n);
                const int64_t recentStart = fed - int64_t(recent.size());
                const int64_t from = std::max(end, recentStart);
                const int64_t to = std::min(end + kPadAfter, fed);
                if (from == end && to > from)
                    segment.samples.insert(segment.samples.end(), recent.begin() + (from - recentStart),
                                           recent.begin() + (to - recentStart));
                done.push_back(std::move(segment));
            }
            if (found)
                SherpaOnnxDestroySpeechSegment(found);
            SherpaOnnxVoiceActivityDetectorPop(detector);
        }
    }

    void feed(const float* samples, int count, std::vector<SoundSegment>& done) {
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(detector, samples, count);
        fed += count;
        remember(samples, count);
        collect(done);
        if (!SherpaOnnxVoiceActivityDetectorDetected(detector)) {
            speechFrom = -1;
            if (fed >= kBeginAnewAfter) {
                SherpaOnnxVoiceActivityDetectorReset(detector);
                base += fed;
                fed = 0;
                recent.clear();
            }
        } else if (speechFrom < 0) {
            speechFrom = fed - count;
        } else if (fed - speechFrom >= kLongest) {
            SherpaOnnxVoiceActivityDetectorFlush(detector);
            collect(done);
            speechFrom = -1;
        }
    }

    static std::vector<SoundSegment> shifted(std::vector<SoundSegment> segments, int64_t by) {
        for (SoundSegment& segment : segments)
            segment.start += by;
        return segments;
    }
};

std::unique_ptr<VoiceCutter> VoiceCutter::load(const QString& model) {
    const QByteArray file = narrowPath(model);
    SherpaOnnxVadModelConfig config;
    std::memset(&config, 0, sizeof config);
    config.silero_vad.model = file.constData();
    config.silero_vad.threshold = 0.5f;
    config.silero_vad.min_silence_duration = 0.5f;
    config.silero_vad.min_speech_duration = 0.25f;
    config.silero_vad.window_size = kWindow;
    config.silero_vad.max_speech_duration = 20.0f;
    config.sample_rate = kRate;
    config.num_threads = 1;
    config.provider = "cpu";
    auto impl = std::make_unique<Impl>();
    try {
        impl->detector = SherpaOnnxCreateVoiceActivityDetector(&config, 60.0f);
        if (!impl->detector)
            return nullptr;
        // A model whose inputs are named right but shaped otherwise fails on its first windows:
        // better here than part of the way.
        const std::vector<float> silence(size_t(kWindow) * 3, 0.0f);
        SherpaOnnxVoiceActivityDetectorAcceptWaveform(impl->detector, silence.data(),
                                                      int32_t(silence.size()));
        SherpaOnnxVoiceActivityDetectorReset(impl->detector);
    } catch (...) {
        return nullptr;
    }
    return std::unique_ptr<VoiceCutter>(new VoiceCutter(std::move(impl)));
}

std::vector<SoundSegment> VoiceCutter::feed(const float* samples, int64_t count) {
    std::vector<SoundSegment> done;
    Impl& impl = *m_impl;
    if (impl.fallback)
        return Impl::shifted(impl.fallback->feed(samples, count), impl.fallbackBase);
    for (int64_t at = 0; at < count; at += kBlock) {
        const int64_t before = impl.base + impl.fed;
        try {
            impl.feed(samples + at, int(std::min<int64_t>(kBlock, count - at)), done);
        } catch (...) {
            // The rest goes to the pause rule, from this block on; the segment under way is lost.
            impl.fallback = std::make_unique<PauseCutter>();
            impl.fallbackBase = before;
            auto rest = Impl::shifted(impl.fallback->feed(samples + at, count - at), before);
            std::move(rest.begin(), rest.end(), std::back_inserter(done));
            break;
        }
    }
    return done;
}

std::vector<SoundSegment> VoiceCutter::finish() {
    Impl& impl = *m_impl;
    if (impl.fallback)
        return Impl::shifted(impl.fallback->finish(), impl.fallbackBase);
    std::vector<SoundSegment> done;
    try {
        SherpaOnnxVoiceActivityDetectorFlush(impl.detector);
        impl.collect(done);
    } catch (...) {
    }
    return done;
}

VoiceCutter::VoiceCutter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

VoiceCutter::~VoiceCutter() = default;

std::unique_ptr<SoundCutter> soundCutterFor(const ModelFolder& folder) {
    if (!folder.vad.isEmpty())
        if (std::unique_ptr<VoiceCutter> voice = VoiceCutter::load(folder.vad))
            return voice;
    return std::make_unique<PauseCutter>();
}
