#include "playback/media_player.h"

#include "playback/clock_text.h"

MediaPlayer::~MediaPlayer() = default;

QString MediaPlayer::currentPositionString() const {
    return playerTimeText(currentPosition());
}

QString MediaPlayer::durationString() const {
    return playerTimeText(duration());
}

void MediaPlayer::setMeasuredLength(const QString& path, double seconds) {
    m_measuredPath = path;
    m_measured = seconds;
}

std::optional<double> MediaPlayer::measuredLength() const {
    if (!m_measured || m_measuredPath != url())
        return std::nullopt;
    return m_measured;
}
