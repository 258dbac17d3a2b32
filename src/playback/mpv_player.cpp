#include "playback/mpv_player.h"

#include "playback/heap_settings.h"
#include "playback/mpv_video_output.h"
#include "playback/picture_track.h"
#include "playback/recording_length.h"

#include <mpv/client.h>

#include <QFileInfo>
#include <QMetaObject>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <algorithm>
#include <clocale>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Observed properties, by numeric id.
enum Observed : quint64 { EofReached = 1, CurrentAudioOutput, Pause };

// How long a seek target stands in for the position when mpv never confirms it.
constexpr qint64 kPendingSeekTimeoutMs = 2000;

std::runtime_error mpvFailure(const char* what, int code) {
    return std::runtime_error(std::string("播放器错误（") + what + "）：" + mpv_error_string(code));
}

// Scripting's own switches, all set off: an mpv built without scripting (the Windows build's) has
// none of them, and runs no script anyway.
bool isScriptingSwitchOff(const QByteArray& name, const QByteArray& value) {
    return value == "no" && (name == "load-scripts" || name == "ytdl" || name == "osc");
}

} // namespace

void MpvPlayer::HandleDeleter::operator()(mpv_handle* handle) const {
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    mpv_terminate_destroy(handle);
}

MpvPlayer::MpvPlayer(const Options& extraOptions, QObject* parent)
    : MediaPlayer(parent) {
    m_options = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        // The end of a recording leaves it loaded and paused at its end.
        {"keep-open", "yes"},
        // The picture is drawn by the window through the render API, and decoded only while the
        // window has a place to draw it (see showPicture()). Cover images are no picture.
        {"vo", "libmpv"},
        {"vid", "no"},
        {"audio-display", "no"},
        {"hwdec", "auto-safe"},
        {"hr-seek", "yes"},
        // The pitch is kept at every speed; scaletempo2 falls silent below 0.25x without this.
        {"af", "scaletempo2=min-speed=0.05"},
        // With no sound device the recording still plays, silently.
        {"audio-fallback-to-null", "yes"},
        {"volume", "50"},
        // The chosen file is opened as a recording and nothing else: no playlist, cue sheet, EDL,
        // HLS manifest or concat list is followed to a network address or another file.
        {"access-references", "no"},
    };
    for (const auto& [name, value] : extraOptions)
        setStartOption(name, value);
    for (const auto& [name, value] : m_options)
        if (name == "ao" && value == "null")
            m_nullOutputChosen = true;
}

void MpvPlayer::start() const {
    if (m_mpv)
        return;
#ifdef Q_OS_WIN
    // libmpv and FFmpeg are loaded on first use (see src/CMakeLists.txt): a missing or broken DLL
    // is a failure to report, not a crash in the loader's helper.
    if (!LoadLibraryW(L"libmpv-2.dll"))
        throw std::runtime_error("播放器无法创建（libmpv-2.dll）");
#endif
    // mpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");
    std::unique_ptr<mpv_handle, HandleDeleter> mpv(mpv_create());
    if (!mpv)
        throw std::runtime_error("播放器无法创建（mpv_create）");
    for (const auto& [name, value] : m_options) {
        const int rc = mpv_set_option_string(mpv.get(), name.constData(), value.constData());
        if (rc == MPV_ERROR_OPTION_NOT_FOUND && isScriptingSwitchOff(name, value))
            continue;
        if (rc < 0)
            throw mpvFailure(name.constData(), rc);
    }
    if (const int rc = mpv_initialize(mpv.get()); rc < 0)
        throw mpvFailure("initialize", rc);

    mpv_observe_property(mpv.get(), EofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv.get(), CurrentAudioOutput, "current-ao", MPV_FORMAT_STRING);
    mpv_observe_property(mpv.get(), Pause, "pause", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(
        mpv.get(),
        [](void* self) {
            // Called on one of mpv's threads: only queue a drain, at most one at a time.
            auto* player = static_cast<MpvPlayer*>(self);
            if (!player->m_drainQueued.exchange(true))
                QMetaObject::invokeMethod(player, &MpvPlayer::drainEvents, Qt::QueuedConnection);
        },
        const_cast<MpvPlayer*>(this));
    m_mpv = std::move(mpv);
}

mpv_handle* MpvPlayer::handle() const {
    start();
    return m_mpv.get();
}

void MpvPlayer::setStartOption(const QByteArray& name, const QByteArray& value) {
    // Later options win, as mpv takes them in order.
    m_options.removeIf([&](const QPair<QByteArray, QByteArray>& option) { return option.first == name; });
    m_options.append({name, value});
}

std::optional<QByteArray> MpvPlayer::startOption(const QByteArray& name) const {
    for (const auto& [key, value] : m_options)
        if (key == name)
            return value;
    return std::nullopt;
}

MpvPlayer::~MpvPlayer() = default;

void MpvPlayer::drainEvents() {
    m_drainQueued = false;
    while (m_mpv) {
        const mpv_event* event = mpv_wait_event(m_mpv.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_currentEntry = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        // The previous recording's decoders are gone by now, their pictures freed.
        returnFreedMemory();
        m_loaded = true;
        readPicture();
        if (m_videoOutput && m_videoOutput->isDrawing())
            showPicture(true);
        emit pictureChanged(m_pictureSize);
        emit loaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<mpv_event_end_file*>(event.data);
        if (end->playlist_entry_id != static_cast<int64_t>(m_currentEntry))
            break;
        m_loaded = false;
        m_pendingSeek.reset();
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            m_failed = true;
            if (std::exchange(m_pictureSize, QSize()).isValid())
                emit pictureChanged({});
            emit loadFailed(m_url, QString::fromUtf8(mpv_error_string(end->error)));
        }
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // mpv has arrived somewhere after a seek; once it is at the target, the target is done.
        if (m_pendingSeek && std::abs(number("time-pos") - *m_pendingSeek) < 0.05)
            m_pendingSeek.reset();
        emit playbackRestarted();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* change = static_cast<mpv_event_property*>(event.data);
        if (change->format == MPV_FORMAT_NONE)
            break;
        if (event.reply_userdata == EofReached && *static_cast<int*>(change->data))
            m_stopped = true;
        if (event.reply_userdata == Pause)
            emit pauseChanged(*static_cast<int*>(change->data) != 0);
        if (event.reply_userdata == CurrentAudioOutput && !m_nullOutputChosen &&
            qstrcmp(*static_cast<char**>(change->data), "null") == 0)
            emit audioDeviceMissing();
        break;
    }
    default:
        break;
    }
}

void MpvPlayer::setUrl(const QString& path) {
    m_url = path;
    forgetMeasuredLength(); // measured again, the file may have changed
    emit recordingChanged(path);
    m_loaded = false;
    m_failed = false;
    m_stopped = false;
    m_pendingSeek.reset();
    // A folder, a pipe or a device is no recording: a pipe would keep the player waiting for a
    // writer, a device would be read for ever. It is refused as a file of no known format.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        m_failed = true;
        if (std::exchange(m_pictureSize, QSize()).isValid())
            emit pictureChanged({});
        command({"stop"});
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                if (m_url == path && m_failed)
                    emit loadFailed(path, QString::fromUtf8(mpv_error_string(MPV_ERROR_UNKNOWN_FORMAT)));
            },
            Qt::QueuedConnection);
        return;
    }
    setFlag("pause", false); // a recording starts playing as soon as it is set
    const QByteArray file = path.toUtf8();
    command({"loadfile", file.constData(), "replace"});
}

int MpvPlayer::playState() const {
    if (m_url.isEmpty() || m_failed)
        return Undefined;
    if (m_stopped)
        return Stopped;
    return flag("pause") ? Paused : Playing;
}

void MpvPlayer::play() {
    if (m_url.isEmpty() || m_failed)
        return;
    // After the end, play starts the recording again, unless a seek already moved elsewhere.
    if (m_loaded && !m_pendingSeek && flag("eof-reached"))
        seekTo(0);
    m_stopped = false;
    setFlag("pause", false);
}

void MpvPlayer::pause() {
    if (m_url.isEmpty() || m_failed)
        return;
    m_stopped = false;
    setFlag("pause", true);
}

void MpvPlayer::stop() {
    if (m_url.isEmpty() || m_failed)
        return;
    setFlag("pause", true);
    // mpv's own "stop" unloads the recording; stopping here keeps it, back at the start.
    if (m_loaded)
        seekTo(0);
    m_stopped = true;
}

double MpvPlayer::currentPosition() const {
    if (m_pendingSeek && m_pendingSince.elapsed() < kPendingSeekTimeoutMs)
        return *m_pendingSeek;
    if (!m_loaded)
        return 0;
    // At the end the position is the length; a paused position can read slightly below 0.
    if (flag("eof-reached"))
        return duration();
    const double position = number("time-pos");
    return std::clamp(std::isfinite(position) ? position : 0.0, 0.0, std::max(0.0, duration()));
}

double MpvPlayer::endPosition() const {
    if (!m_loaded)
        return 0;
    const double position = number("time-pos");
    return std::clamp(std::isfinite(position) ? position : 0.0, 0.0, std::max(0.0, duration()));
}

void MpvPlayer::setCurrentPosition(double seconds) {
    if (!m_loaded)
        return;
    seekTo(seconds);
}

void MpvPlayer::seekTo(double seconds) {
    // mpv counts a negative absolute target from the end: targets are clamped here.
    const double target = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, std::max(0.0, duration()));
    const QByteArray text = QByteArray::number(target, 'f', 3);
    command({"seek", text.constData(), "absolute+exact"});
    m_pendingSeek = target;
    m_pendingSince.start();
}

double MpvPlayer::duration() const {
    if (!m_loaded)
        return 0;
    return recordingLength(number("duration"), measuredLength());
}

void MpvPlayer::setRate(double rate) {
    if (!m_mpv) {
        setStartOption("speed", QByteArray::number(rate, 'g', 17));
        return;
    }
    if (const int rc = mpv_set_property(handle(), "speed", MPV_FORMAT_DOUBLE, &rate); rc < 0)
        throw mpvFailure("speed", rc);
}

void MpvPlayer::setAudioFilters(const QString& chain) {
    // mpv rebuilds its filters in place: the position and the pause stay as they are.
    const QByteArray text = chain.toUtf8();
    if (!m_mpv) {
        setStartOption("af", text);
        return;
    }
    if (const int rc = mpv_set_property_string(handle(), "af", text.constData()); rc < 0)
        throw mpvFailure("af", rc);
}

QString MpvPlayer::audioFiltersInUse() const {
    char* text = mpv_get_property_string(handle(), "af");
    const QString chain = QString::fromUtf8(text ? text : "");
    mpv_free(text);
    return chain;
}

int MpvPlayer::volume() const {
    const double value = m_mpv ? number("volume") : startOption("volume").value_or("100").toDouble();
    return std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0;
}

void MpvPlayer::setVolume(int volume) {
    double value = std::clamp(volume, 0, 100);
    if (!m_mpv) {
        setStartOption("volume", QByteArray::number(value));
        return;
    }
    if (const int rc = mpv_set_property(handle(), "volume", MPV_FORMAT_DOUBLE, &value); rc < 0)
        throw mpvFailure("volume", rc);
}

bool MpvPlayer::isMuted() const {
    return m_mpv ? flag("mute") : startOption("mute") == "yes";
}

void MpvPlayer::setMuted(bool muted) {
    if (!m_mpv) {
        setStartOption("mute", muted ? "yes" : "no");
        return;
    }
    setFlag("mute", muted);
}

bool MpvPlayer::flag(const char* property) const {
    int value = 0;
    mpv_get_property(handle(), property, MPV_FORMAT_FLAG, &value);
    return value != 0;
}

double MpvPlayer::number(const char* property) const {
    double value = 0;
    if (mpv_get_property(handle(), property, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nan("");
    return value;
}

void MpvPlayer::setFlag(const char* property, bool value) {
    int flagValue = value ? 1 : 0;
    if (const int rc = mpv_set_property(handle(), property, MPV_FORMAT_FLAG, &flagValue); rc < 0)
        throw mpvFailure(property, rc);
}

VideoOutput* MpvPlayer::videoOutput() {
    if (!m_videoOutput)
        m_videoOutput =
            std::make_unique<MpvVideoOutput>(handle(), [this](bool drawing) { showPicture(drawing); });
    return m_videoOutput.get();
}

void MpvPlayer::readPicture() {
    m_pictureTrack = 0;
    m_pictureSize = {};
    mpv_node list{};
    if (mpv_get_property(handle(), "track-list", MPV_FORMAT_NODE, &list) < 0)
        return;
    QList<MediaTrack> tracks;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node& entry = list.u.list->values[i];
            if (entry.format != MPV_FORMAT_NODE_MAP)
                continue;
            MediaTrack track;
            for (int k = 0; k < entry.u.list->num; ++k) {
                const char* key = entry.u.list->keys[k];
                const mpv_node& value = entry.u.list->values[k];
                if (value.format == MPV_FORMAT_STRING && qstrcmp(key, "type") == 0)
                    track.type = QString::fromUtf8(value.u.string);
                else if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "id") == 0)
                    track.id = value.u.int64;
                else if (value.format == MPV_FORMAT_FLAG &&
                         (qstrcmp(key, "albumart") == 0 || qstrcmp(key, "image") == 0))
                    track.coverImage = track.coverImage || value.u.flag;
                else if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "demux-w") == 0)
                    track.width = static_cast<int>(value.u.int64);
                else if (value.format == MPV_FORMAT_INT64 && qstrcmp(key, "demux-h") == 0)
                    track.height = static_cast<int>(value.u.int64);
                else if (value.format == MPV_FORMAT_DOUBLE && qstrcmp(key, "demux-par") == 0)
                    track.pixelAspect = value.u.double_;
            }
            tracks.append(track);
        }
    }
    mpv_free_node_contents(&list);
    if (const auto picture = pictureTrack(tracks)) {
        m_pictureTrack = picture->id;
        m_pictureSize = shownPictureSize(*picture);
    }
}

void MpvPlayer::showPicture(bool drawing) {
    // mpv decodes a picture only once its render context exists: the track is chosen when the
    // window starts drawing, and let go before the render context goes.
    if (!drawing) {
        mpv_set_property_string(handle(), "vid", "no");
    } else if (m_loaded && m_pictureTrack > 0) {
        int64_t track = m_pictureTrack;
        mpv_set_property(handle(), "vid", MPV_FORMAT_INT64, &track);
    }
}

void MpvPlayer::command(std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    if (const int rc = mpv_command(handle(), argv.data()); rc < 0)
        throw mpvFailure(argv.front(), rc);
}
