#include "playback/player_strip.h"

#include "playback/elided_label.h"
#include "playback/media_player.h"
#include "playback/strip_line.h"
#include "playback/strip_texts.h"
#include "playback/waveform_scan.h"
#include "playback/waveform_seek_bar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kRefreshMs = 200;

QToolButton* transportButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 20);
    return button;
}

} // namespace

PlayerStrip::PlayerStrip(MediaPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
    , m_line(new StripLine(this))
    , m_status(m_line->name())
    , m_note(m_line->notes())
    , m_keptNote(m_line->keptNotes())
    , m_seek(new WaveformSeekBar(this))
    , m_scan(new WaveformScan(this))
    , m_play(transportButton(QStyle::SP_MediaPlay, QStringLiteral("播放"), this))
    , m_pause(transportButton(QStyle::SP_MediaPause, QStringLiteral("暂停"), this))
    , m_stop(transportButton(QStyle::SP_MediaStop, QStringLiteral("停止"), this))
    , m_volume(new QSlider(Qt::Horizontal, this))
    , m_mute(transportButton(QStyle::SP_MediaVolume, QStringLiteral("静音"), this))
    , m_refresh(new QTimer(this))
    , m_fade(new QTimer(this)) {
    showStatus(QStringLiteral("未加载录音文件"), false);
    m_seek->setFocusPolicy(Qt::NoFocus);
    m_seek->setEnabled(false);
    m_volume->setFocusPolicy(Qt::NoFocus);
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(90);
    m_volume->setToolTip(QStringLiteral("音量"));
    m_mute->setCheckable(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_stop)})
        buttons->addWidget(widget);
    buttons->addWidget(m_seek, 1);
    buttons->addSpacing(8);
    buttons->addWidget(m_mute);
    buttons->addWidget(m_volume);

    // The line under the buttons: the name, and the notes beside it.
    m_note->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_keptNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_clock.start();
    m_fade->setSingleShot(true);
    connect(m_fade, &QTimer::timeout, this, [this] { notesChanged(m_notes.expire(m_clock.elapsed())); });
    // Connected before any area hears of the recording, so that what an area says of the new
    // one stays.
    connect(&m_player, &MediaPlayer::recordingChanged, this,
            [this] { notesChanged(m_notes.recordingChanged()); });

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, kClockLineHeight + 2, 6, 1);
    rows->setSpacing(1);
    rows->addLayout(buttons);
    rows->addWidget(m_line);

    for (QToolButton* button : {m_play, m_pause, m_stop})
        connect(button, &QToolButton::clicked, this, &PlayerStrip::steered);
    connect(m_seek, &QSlider::sliderReleased, this, &PlayerStrip::steered);
    connect(m_play, &QToolButton::clicked, this, [this] {
        act([this] {
            if (m_playAction)
                m_playAction();
            else
                m_player.play();
        });
    });
    connect(m_pause, &QToolButton::clicked, this, [this] { act([this] { m_player.pause(); }); });
    connect(m_stop, &QToolButton::clicked, this, [this] { act([this] { m_player.stop(); }); });
    connect(m_seek, &QSlider::sliderReleased, this,
            [this] { act([this] { m_player.setCurrentPosition(m_seek->value() / 1000.0); }); });
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { act([this, value] { m_player.setVolume(value); }); });
    connect(m_mute, &QToolButton::toggled, this, [this](bool muted) {
        act([this, muted] { m_player.setMuted(muted); });
        m_mute->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    });

    // The waveform of each recording, read beside the player; a recording it cannot read keeps
    // the plain bar without a word (the player says what is wrong).
    m_seek->setPeaks(&m_scan->peaks());
    connect(&m_player, &MediaPlayer::recordingChanged, m_scan, &WaveformScan::start);
    connect(&m_player, &MediaPlayer::loadFailed, m_scan, &WaveformScan::cancel);
    connect(m_scan, &WaveformScan::peaksAdded, m_seek, &WaveformSeekBar::peaksChanged);
    // The sound read to its end gives the length that the clock and the bar go by, where the
    // player's own was only estimated.
    connect(m_scan, &WaveformScan::finished, this, [this] {
        if (const auto length = m_scan->length()) {
            m_player.setMeasuredLength(m_scan->path(), *length);
            act([] {});
        }
    });

    connect(&m_player, &MediaPlayer::loaded, this, [this] {
        m_endedEarly.clear();
        showStatus(QFileInfo(m_player.url()).fileName(), false);
    });
    connect(&m_player, &MediaPlayer::loadFailed, this, [this](const QString& path, const QString& reason) {
        m_endedEarly.clear();
        const QFileInfo file(path);
        const QString why = playerFailureReason(reason, {file.exists(), file.isReadable()});
        showStatus(QStringLiteral("无法打开或解码录音文件：%1（%2）").arg(file.fileName(), why), true);
    });
    connect(&m_player, &MediaPlayer::audioDeviceMissing, this, [this] {
        m_soundMissing = true;
        showNotes();
    });

    m_volume->setValue(m_player.volume());
    // The bar follows the player; a player that fails to answer is shown in the line, as in act().
    connect(m_refresh, &QTimer::timeout, this, [this] { act([] {}); });
    m_refresh->start(kRefreshMs);
}

QString PlayerStrip::statusText() const {
    return m_status->fullText();
}

QString PlayerStrip::noteText() const {
    QStringList shown{m_note->fullText(), m_keptNote->fullText()};
    shown.removeAll(QString());
    return shown.join(QLatin1Char(' '));
}

void PlayerStrip::refresh() {
    const double length = m_player.duration();
    // Playing, then stopped at its end (the position reads the length there) with the sound
    // ending short of that length: the file is cut off. A stop of the typist's goes back to the
    // start, which is no end.
    // Without a known length there is no such end to see, and the player is not asked.
    const int state = length > 0 ? m_player.playState() : int(MediaPlayer::Undefined);
    if (m_lastState == MediaPlayer::Playing && state == MediaPlayer::Stopped &&
        m_player.currentPosition() >= length - 0.01) {
        if (const auto note = endedEarlyNote(m_player.endPosition(), length)) {
            m_endedEarly = *note;
            showNotes();
        }
    }
    m_lastState = state;
    m_seek->setEnabled(length > 0);
    if (m_seek->isSliderDown())
        return;
    const QSignalBlocker quiet(m_seek);
    m_seek->setRange(0, static_cast<int>(std::lround(length * 1000)));
    m_seek->setValue(static_cast<int>(std::lround(m_player.currentPosition() * 1000)));
}

void PlayerStrip::showStatus(const QString& text, bool problem) {
    m_said = text;
    m_saidProblem = problem;
    const bool noted = !m_standingNotes.isEmpty();
    m_status->setFullText(noted ? m_standingNotes.first().second : text);
    m_status->setStyleSheet(noted || problem ? QStringLiteral("color: #c00000;") : QString());
    showNotes();
}

void PlayerStrip::setStandingNote(const QString& note, const QString& source) {
    m_standingNotes.removeIf([&](const auto& entry) { return entry.first == source; });
    if (!note.isEmpty())
        m_standingNotes.append({source, note});
    showStatus(m_said, m_saidProblem);
}

void PlayerStrip::showNotes() {
    QStringList notes;
    if (m_soundMissing)
        notes << QStringLiteral("没有可用的声音设备，录音将无声播放。");
    if (!m_endedEarly.isEmpty())
        notes << m_endedEarly;
    notes << m_notes.cuttable();
    m_note->setFullText(notes.join(QLatin1Char(' ')));
    m_keptNote->setFullText(m_notes.kept().join(QLatin1Char(' ')));
    m_line->arrange();
}

void PlayerStrip::setNote(const QString& source, const QString& note, int place, NoteKind kind) {
    notesChanged(m_notes.set(source, note, place, kind, m_clock.elapsed()));
}

void PlayerStrip::notesChanged(bool changed) {
    if (changed)
        showNotes();
    if (const auto next = m_notes.nextExpiry())
        m_fade->start(int(std::max<qint64>(0, *next - m_clock.elapsed())));
    else
        m_fade->stop();
}

void PlayerStrip::watchTyping(QWidget* textArea) {
    textArea->installEventFilter(this);
}

bool PlayerStrip::eventFilter(QObject* watched, QEvent* event) {
    // Any key but a modifier alone, and what an input method shows or commits: the typist has
    // gone on.
    bool typed = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        typed = key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
                key != Qt::Key_AltGr && key != Qt::Key_Meta;
    } else if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        typed = !input->commitString().isEmpty() || !input->preeditString().isEmpty();
    }
    if (typed)
        notesChanged(m_notes.keyTyped());
    return QWidget::eventFilter(watched, event);
}

void PlayerStrip::act(const std::function<void()>& call) {
    try {
        call();
        refresh();
    } catch (const std::exception& failure) {
        showStatus(QString::fromUtf8(failure.what()), true);
    } catch (...) {
        showStatus(QStringLiteral("播放器错误"), true);
    }
}
