#pragma once

#include "playback/media_player.h"

#include <QStringList>

// A player for logic tests: it records every call, holds a state and a position that tests
// set directly, and can be told to fail its next call.
class FakePlayer : public MediaPlayer {
    Q_OBJECT

public:
    using MediaPlayer::MediaPlayer;

    QString url() const override { return m_url; }
    void setUrl(const QString& path) override;
    int playState() const override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double duration() const override { return m_duration; }
    void setRate(double rate) override;
    void setAudioFilters(const QString& chain) override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override;
    QSize pictureSize() const override { return m_picture; }

    // What tests set and read.
    QStringList calls; // "play", "pause", "seek 12.5", "rate 0.5", ...
    int state = Undefined;
    double position = 0;
    double rate = 1.0;
    QString audioFilters = QStringLiteral("scaletempo2=min-speed=0.05"); // the chain last set
    QString failNext; // the next call throws this text (once)
    // How the player answers a recording set: loaded() or loadFailed(), soon after setUrl()
    // returns as a real player does, or never.
    enum class Answer { Loaded, Failed, Never } answer = Answer::Loaded;

    void setDuration(double seconds) { m_duration = seconds; }
    void setUrlDirectly(const QString& path) { m_url = path; }
    // A recording with a picture of that size (empty: none) has just loaded.
    void loadPicture(const QSize& size) {
        m_picture = size;
        emit pictureChanged(size);
    }

private:
    void record(const QString& call) const;

    QString m_url;
    double m_duration = 0;
    int m_volume = 50;
    bool m_muted = false;
    QSize m_picture;
};
