#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class VideoOutput;

// The player behind the player strip. Every operation runs on the user-interface thread and
// throws std::runtime_error (UTF-8 text) when the player refuses it.
class MediaPlayer : public QObject {
    Q_OBJECT

public:
    // The play states the program acts on; any other code means "nothing the program acts on"
    // (nothing loaded, the recording could not be opened).
    enum State { Undefined = 0, Stopped = 1, Paused = 2, Playing = 3, Ready = 10 };

    using QObject::QObject;
    ~MediaPlayer() override;

    // The recording path last set; empty until the first one is set. At once.
    virtual QString url() const = 0;
    // Loads the recording and starts playing it. Asynchronous: a recording that cannot be opened
    // is reported later through loadFailed().
    virtual void setUrl(const QString& path) = 0;
    // At once.
    virtual int playState() const = 0;
    // Plays from the current position (from the start once the end was reached). At once.
    virtual void play() = 0;
    // Pauses, keeping the position. At once.
    virtual void pause() = 0;
    // Stops and goes back to the start; the recording stays loaded. At once.
    virtual void stop() = 0;

    // Seconds. Reading is at once; a position set is reported back at once, and the player
    // arrives there asynchronously. Positions below 0 or past the end are clamped.
    virtual double currentPosition() const = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    // The length in seconds; 0 while unknown. At once.
    virtual double duration() const = 0;
    // The length of the recording at path as read to its end beside the player (the waveform's
    // scan). Where the sound runs well past the player's own length (a missing or lying length
    // header), the player goes by this one (recordingLength). At once.
    void setMeasuredLength(const QString& path, double seconds);
    // Where the sound really ended once the end is reached; a damaged recording can end before
    // its announced length, where currentPosition() reads the length. At once.
    virtual double endPosition() const { return currentPosition(); }
    // "mm:ss" under one hour, "hh:mm:ss" from one hour on.
    QString currentPositionString() const;
    QString durationString() const;

    // Speed factor, the pitch kept. At once.
    virtual void setRate(double rate) = 0;

    // The chain of audio filters everything heard goes through (libmpv's "af" text), the
    // pitch-keeping tempo filter among them. Applied to what plays at once, without pausing or
    // moving the position, and kept for every recording set later. A new player has the tempo
    // filter alone, "scaletempo2=min-speed=0.05". At once.
    virtual void setAudioFilters(const QString& chain) = 0;

    // For the transport bar: volume 0..100 and mute. At once.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;

    // The picture of the current recording in pixels, its shape as shown; empty for a recording
    // without one (sound only, or a cover image). At once.
    virtual QSize pictureSize() const { return {}; }
    // Where the picture is drawn; null for a player that draws none.
    virtual VideoOutput* videoOutput() { return nullptr; }

protected:
    // The measured length of the current recording, if any.
    std::optional<double> measuredLength() const;
    void forgetMeasuredLength() { m_measured.reset(); }

signals:
    // setUrl() was given a recording: whatever belonged to the one before is stale.
    void recordingChanged(const QString& path);
    // A recording set by setUrl() could not be opened or decoded; reason is for the user.
    void loadFailed(const QString& path, const QString& reason);
    // The recording is loaded and its length known.
    void loaded();
    // The recording just loaded has a picture of that size, or none (empty).
    void pictureChanged(const QSize& size);
    // No sound device could be opened: the recording plays silently.
    void audioDeviceMissing();

private:
    QString m_measuredPath;
    std::optional<double> m_measured;
};
