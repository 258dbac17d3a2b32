#pragma once

#include "playback/media_player.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>

#include <atomic>
#include <memory>
#include <optional>

class MpvVideoOutput;
struct mpv_handle;
struct mpv_event;

// The player on libmpv. One mpv handle, used only from the user-interface thread; mpv's
// wake-up callback merely queues a drain of its events on the Qt event loop.
class MpvPlayer : public MediaPlayer {
    Q_OBJECT

public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // extraOptions are mpv options applied after the program's own (tests pass ao=null). mpv
    // itself is set up by start(), or at the first use that needs it: the window shows first.
    explicit MpvPlayer(const Options& extraOptions = {}, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // Sets up mpv with the options, the volume, mute, speed and filters chosen so far. At once;
    // nothing when it has been done. Throws std::runtime_error when mpv cannot be set up.
    void start() const;

    QString url() const override { return m_url; }
    void setUrl(const QString& path) override;
    int playState() const override;
    void play() override;
    void pause() override;
    void stop() override;
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double duration() const override;
    double endPosition() const override;
    void setRate(double rate) override;
    void setAudioFilters(const QString& chain) override;
    // The filter chain mpv holds, as it reads it back: what a chain set was made into.
    QString audioFiltersInUse() const;
    int volume() const override;
    void setVolume(int volume) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    QSize pictureSize() const override { return m_pictureSize; }
    VideoOutput* videoOutput() override;

signals:
    // mpv has carried out a seek and plays (or stands) there.
    void playbackRestarted();
    // mpv has paused or resumed.
    void pauseChanged(bool paused);

private:
    struct HandleDeleter {
        void operator()(mpv_handle* handle) const;
    };

    mpv_handle* handle() const; // set up first where it is not
    void setStartOption(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> startOption(const QByteArray& name) const;
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void seekTo(double seconds);
    bool flag(const char* property) const;
    double number(const char* property) const;
    void setFlag(const char* property, bool value);
    void command(std::initializer_list<const char*> args);
    void readPicture();
    void showPicture(bool drawing);

    Options m_options; // mpv's options, until it is set up
    mutable std::unique_ptr<mpv_handle, HandleDeleter> m_mpv;
    std::atomic<bool> m_drainQueued{false};
    QString m_url;
    bool m_loaded = false;  // the current recording is open
    bool m_failed = false;  // the current recording could not be opened
    bool m_stopped = false; // stopped by stop() or by reaching the end
    bool m_nullOutputChosen = false;
    quint64 m_currentEntry = 0; // mpv's playlist entry of the current recording
    // A seek is carried out asynchronously; until mpv arrives, the position reads as its target.
    std::optional<double> m_pendingSeek;
    QElapsedTimer m_pendingSince;
    QSize m_pictureSize;
    qint64 m_pictureTrack = 0; // mpv's id of the recording's picture track; 0 for none
    std::unique_ptr<MpvVideoOutput> m_videoOutput;
};
