#include "support/fake_player.h"

#include <QTimer>

#include <stdexcept>

void FakePlayer::record(const QString& call) const {
    auto* self = const_cast<FakePlayer*>(this);
    if (!failNext.isEmpty()) {
        const QString failure = failNext;
        self->failNext.clear();
        throw std::runtime_error(failure.toStdString());
    }
    self->calls << call;
}

void FakePlayer::setUrl(const QString& path) {
    record(QStringLiteral("url ") + path);
    m_url = path;
    state = Playing;
    emit recordingChanged(path);
    if (answer == Answer::Never)
        return;
    QTimer::singleShot(0, this, [this, path, failed = answer == Answer::Failed] {
        if (m_url != path)
            return;
        if (failed)
            emit loadFailed(path, QStringLiteral("unrecognized file format"));
        else
            emit loaded();
    });
}

int FakePlayer::playState() const {
    record(QStringLiteral("state"));
    return state;
}

void FakePlayer::play() {
    record(QStringLiteral("play"));
    state = Playing;
}

void FakePlayer::pause() {
    record(QStringLiteral("pause"));
    state = Paused;
}

void FakePlayer::stop() {
    record(QStringLiteral("stop"));
    state = Stopped;
    position = 0;
}

double FakePlayer::currentPosition() const {
    record(QStringLiteral("position"));
    return position;
}

void FakePlayer::setCurrentPosition(double seconds) {
    record(QStringLiteral("seek %1").arg(seconds));
    position = seconds;
}

void FakePlayer::setRate(double newRate) {
    record(QStringLiteral("rate %1").arg(newRate));
    rate = newRate;
}

void FakePlayer::setAudioFilters(const QString& chain) {
    record(QStringLiteral("af %1").arg(chain));
    audioFilters = chain;
}

void FakePlayer::setVolume(int newVolume) {
    record(QStringLiteral("volume %1").arg(newVolume));
    m_volume = newVolume;
}

void FakePlayer::setMuted(bool muted) {
    record(QStringLiteral("mute %1").arg(muted));
    m_muted = muted;
}
