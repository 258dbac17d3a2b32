#include "recognition/pause_cutter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFrame = PauseCutter::kRate * 30 / 1000;
constexpr int64_t kPad = PauseCutter::kRate / 5;
constexpr int64_t kPause = PauseCutter::kRate / 2;
constexpr int64_t kShortestVoiced = PauseCutter::kRate / 10;
constexpr int64_t kStartup = PauseCutter::kRate * 3;
const double kFloor = std::pow(10.0, -45.0 / 20);
const double kAboveBackground = std::pow(10.0, 10.0 / 20);
// About 2 dB a second at 33 frames a second.
const double kBackgroundRise = std::pow(10.0, 2.0 / 20 / (1000.0 / 30));

} // namespace

std::vector<SoundSegment> PauseCutter::feed(const float* samples, int64_t count) {
    std::vector<SoundSegment> done;
    int64_t used = 0;
    if (!m_pending.empty()) {
        const int64_t take = std::min<int64_t>(kFrame - int64_t(m_pending.size()), count);
        m_pending.insert(m_pending.end(), samples, samples + take);
        used = take;
        if (int(m_pending.size()) == kFrame) {
            frame(m_pending.data(), kFrame, done);
            m_pending.clear();
        }
    }
    for (; count - used >= kFrame; used += kFrame)
        frame(samples + used, kFrame, done);
    m_pending.insert(m_pending.end(), samples + used, samples + count);
    return done;
}

std::vector<SoundSegment> PauseCutter::finish() {
    std::vector<SoundSegment> done;
    if (!m_pending.empty()) {
        frame(m_pending.data(), int(m_pending.size()), done);
        m_pending.clear();
    }
    if (m_background < 0)
        begin(done);
    if (m_inSegment)
        close(done);
    return done;
}

double PauseCutter::levelOf(const float* samples, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / std::max(count, 1));
}

void PauseCutter::frame(const float* samples, int count, std::vector<SoundSegment>& done) {
    if (m_background < 0) {
        m_startup.insert(m_startup.end(), samples, samples + count);
        if (int64_t(m_startup.size()) >= kStartup)
            begin(done);
        return;
    }
    const double level = levelOf(samples, count);
    if (level < m_background)
        m_background = level;
    else
        m_background *= kBackgroundRise;
    const bool voiced = level > std::max(kFloor, m_background * kAboveBackground);
    const int64_t frameStart = m_position;
    m_position += count;

    if (!m_inSegment && voiced) {
        m_inSegment = true;
        m_current.start = frameStart - int64_t(m_lead.size());
        m_current.samples.assign(m_lead.begin(), m_lead.end());
        m_voiced = 0;
    }
    if (m_inSegment) {
        m_current.samples.insert(m_current.samples.end(), samples, samples + count);
        if (voiced) {
            m_lastVoicedEnd = m_position;
            m_voiced += count;
        }
        if (m_position - m_lastVoicedEnd >= kPause || int64_t(m_current.samples.size()) >= kLongest)
            close(done);
    }
    m_lead.insert(m_lead.end(), samples, samples + count);
    if (int64_t(m_lead.size()) > kPad)
        m_lead.erase(m_lead.begin(), m_lead.end() - kPad);
}

void PauseCutter::begin(std::vector<SoundSegment>& done) {
    // The background starts as the quietest frame of the first seconds, which are then cut.
    std::vector<float> startup = std::move(m_startup);
    m_startup.clear();
    m_background = startup.size() >= size_t(kFrame) ? 1e9 : 0;
    for (size_t at = 0; at + kFrame <= startup.size(); at += kFrame)
        m_background = std::min(m_background, levelOf(startup.data() + at, kFrame));
    for (size_t at = 0; at < startup.size(); at += kFrame)
        frame(startup.data() + at, int(std::min<size_t>(kFrame, startup.size() - at)), done);
}

void PauseCutter::close(std::vector<SoundSegment>& done) {
    m_inSegment = false;
    const int64_t end = std::min(m_position, m_lastVoicedEnd + kPad);
    m_current.samples.resize(size_t(std::max<int64_t>(0, end - m_current.start)));
    if (m_voiced >= kShortestVoiced)
        done.push_back(std::move(m_current));
    m_current = {};
}
