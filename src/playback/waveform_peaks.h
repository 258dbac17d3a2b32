#pragma once

#include <QtGlobal>

#include <vector>

// The loudness envelope of a recording: one peak for every hundredth of a second, the largest
// absolute sample of any channel in it, 0 (silence) to 255 (full scale).
constexpr int kPeaksPerSecond = 100;

// The most peaks a scan holds: those of 48 hours. What lies beyond is not drawn.
constexpr qint64 kMostPeaks = qint64(48) * 3600 * kPeaksPerSecond;

// Bytes held for the peaks of a recording of that length.
qint64 peakBytesFor(double seconds);

// Whether sound of that sample rate gives peaks: below 100 frames a second a hundredth can hold
// no frame at all, and the peaks would outnumber the samples.
bool givesPeaks(int sampleRate);

// Turns decoded samples into peaks. Peak i covers the frames from i * rate / 100 (rounded down)
// up to the next peak's first frame, so no frame is lost to rounding at any sample rate. A rate
// that gives no peaks (givesPeaks) takes nothing; after kMostPeaks the reducer is full.
class PeakReducer {
public:
    explicit PeakReducer(int sampleRate);

    // The sound goes on at another rate: the peaks stay kPeaksPerSecond a second of sound.
    void setSampleRate(int sampleRate);
    int sampleRate() const { return m_sampleRate; }

    // Interleaved samples, frames of `channels` each, full scale at 1.0; appends finished peaks.
    void add(const float* samples, int frames, int channels, std::vector<quint8>& peaks);
    // The last, partial hundredth, if any frame is in it.
    void finish(std::vector<quint8>& peaks);
    // kMostPeaks were given: whatever follows is dropped.
    bool full() const { return m_window >= kMostPeaks; }
    // The seconds of sound taken so far.
    double seconds() const;

private:
    qint64 windowEnd() const;

    int m_sampleRate;
    qint64 m_frame = 0;         // frames taken so far, counted at the present rate
    qint64 m_window = 0;        // index of the peak being gathered
    double m_secondsBefore = 0; // sound taken at earlier rates
    qint64 m_frameOfRate = 0;   // m_frame when the present rate began
    float m_largest = 0;
};

// The peak drawn in each of `width` pixel columns of a bar showing `durationSeconds`: the largest
// peak of the column's time span, -1 where no peak of that span is known yet.
std::vector<int> columnPeaks(const std::vector<quint8>& peaks, double durationSeconds, int width);

// The pixel column of a position on a bar of that width, clamped to the bar.
int pixelOfPosition(double seconds, double durationSeconds, int width);
// The position a pixel column stands for (its left edge), clamped to the recording.
double positionOfPixel(int x, double durationSeconds, int width);
