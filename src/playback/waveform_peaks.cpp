#include "playback/waveform_peaks.h"

#include <algorithm>
#include <cmath>

namespace {

quint8 scaled(float largest) {
    return static_cast<quint8>(std::lround(std::min(1.0f, largest) * 255));
}

} // namespace

qint64 peakBytesFor(double seconds) {
    return static_cast<qint64>(std::ceil(std::max(0.0, seconds) * kPeaksPerSecond)) * qint64(sizeof(quint8));
}

bool givesPeaks(int sampleRate) {
    return sampleRate >= kPeaksPerSecond;
}

PeakReducer::PeakReducer(int sampleRate)
    : m_sampleRate(std::max(1, sampleRate)) {}

void PeakReducer::setSampleRate(int sampleRate) {
    sampleRate = std::max(1, sampleRate);
    if (sampleRate == m_sampleRate)
        return;
    m_secondsBefore = seconds();
    // The frames so far are counted again at the new rate, so that the hundredth being gathered
    // ends where it would in time; rounding moves it by half a frame at most.
    m_frame = std::llround(double(m_frame) * sampleRate / m_sampleRate);
    m_frameOfRate = m_frame;
    m_sampleRate = sampleRate;
}

double PeakReducer::seconds() const {
    return m_secondsBefore + double(m_frame - m_frameOfRate) / m_sampleRate;
}

qint64 PeakReducer::windowEnd() const {
    return (m_window + 1) * m_sampleRate / kPeaksPerSecond;
}

void PeakReducer::add(const float* samples, int frames, int channels, std::vector<quint8>& peaks) {
    if (!givesPeaks(m_sampleRate))
        return;
    for (int f = 0; f < frames; ++f, ++m_frame) {
        if (m_frame >= windowEnd()) {
            // A hundredth holds a frame at least; only where the rate changed can one be empty,
            // and it repeats the peak before it.
            while (m_frame >= windowEnd() && !full()) {
                peaks.push_back(scaled(m_largest));
                ++m_window;
            }
            m_largest = 0;
            if (full())
                return;
        }
        const float* frame = samples + qsizetype(f) * channels;
        for (int c = 0; c < channels; ++c) {
            const float magnitude = std::fabs(frame[c]);
            if (magnitude > m_largest) // NaN never counts
                m_largest = magnitude;
        }
    }
}

void PeakReducer::finish(std::vector<quint8>& peaks) {
    if (!full() && givesPeaks(m_sampleRate) && m_frame > m_window * m_sampleRate / kPeaksPerSecond) {
        peaks.push_back(scaled(m_largest));
        ++m_window;
        m_largest = 0;
    }
}

std::vector<int> columnPeaks(const std::vector<quint8>& peaks, double durationSeconds, int width) {
    std::vector<int> columns(std::max(0, width), -1);
    if (width <= 0 || durationSeconds <= 0)
        return columns;
    const auto count = static_cast<qint64>(peaks.size());
    for (int x = 0; x < width; ++x) {
        const double from = durationSeconds * x / width * kPeaksPerSecond;
        const double to = durationSeconds * (x + 1) / width * kPeaksPerSecond;
        // A column edge that falls on a peak's edge is taken as exact, whatever the rounding.
        constexpr double kSlack = 1e-6;
        const auto first = static_cast<qint64>(std::floor(from + kSlack));
        const qint64 last = std::max(first + 1, static_cast<qint64>(std::ceil(to - kSlack)));
        if (first >= count)
            continue;
        columns[x] = *std::max_element(peaks.begin() + first, peaks.begin() + std::min(last, count));
    }
    return columns;
}

int pixelOfPosition(double seconds, double durationSeconds, int width) {
    if (width <= 0 || durationSeconds <= 0)
        return 0;
    const double x = std::floor(seconds / durationSeconds * width);
    return static_cast<int>(std::clamp(x, 0.0, double(width - 1)));
}

double positionOfPixel(int x, double durationSeconds, int width) {
    if (width <= 0 || durationSeconds <= 0)
        return 0;
    return std::clamp(double(x) / width * durationSeconds, 0.0, durationSeconds);
}
