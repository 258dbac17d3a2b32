#pragma once

#include "recognition/sound_cutter.h"

// Cuts 16 kHz mono sound at its pauses into segments by the level of the signal alone.
//
// The pause rule, on 30 ms frames: a frame is voiced when its RMS level is above the larger of
// -45 dBFS and the background level + 10 dB. The background level starts as the quietest frame of
// the first 3 s (those seconds are held until then) and follows the quietest frames: it
// drops at once to a quieter frame and rises by about 2 dB a second otherwise (speech has its dips between
// syllables; a steady hum becomes background). A segment starts 0.2 s before its first voiced frame and ends
// 0.2 s after its last one, once 0.5 s have passed unvoiced; one that grows to 25 s is cut there (the
// recogniser's models are trained on sentences). Segments with less than 0.1 s voiced (clicks) are dropped.
class PauseCutter : public SoundCutter {
public:
    std::vector<SoundSegment> feed(const float* samples, int64_t count) override;
    std::vector<SoundSegment> finish() override;

private:
    void frame(const float* samples, int count, std::vector<SoundSegment>& done);
    void close(std::vector<SoundSegment>& done);
    void begin(std::vector<SoundSegment>& done);
    static double levelOf(const float* samples, int count);

    std::vector<float> m_pending; // samples not yet making a whole frame
    std::vector<float> m_startup; // the first seconds, until the background is known
    std::vector<float> m_lead;    // the last 0.2 s before a segment, to start it with
    SoundSegment m_current;
    bool m_inSegment = false;
    int64_t m_position = 0;      // samples framed so far
    int64_t m_lastVoicedEnd = 0; // end of the segment's last voiced frame
    int64_t m_voiced = 0;        // voiced samples in the segment
    double m_background = -1;    // background RMS; negative before the first frame
};
