#include "playback/playback_commands.h"

#include "playback/clock_text.h"
#include "playback/media_player.h"
#include "playback/play_button_caption.h"
#include "playback/resume_position.h"
#include "playback/speed_spin_box.h"
#include "playback/time_of_day.h"
#include "playback/whole_number.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <stdexcept>

PlaybackCommands::PlaybackCommands(const PlaybackControls& controls, MediaPlayer& player, Notice notice,
                                   StepSetting stepSetting, RewindSeconds rewindSeconds)
    : m_controls(controls)
    , m_player(player)
    , m_notice(std::move(notice))
    , m_stepSetting(std::move(stepSetting))
    , m_rewindSeconds(std::move(rewindSeconds)) {}

void PlaybackCommands::togglePlayPause() {
    m_controls.textArea->setFocus();
    if (m_player.url().isEmpty()) {
        m_notice(QStringLiteral("没有加载音视频文件或格式不正确！"));
        return;
    }
    const int state = m_player.playState();
    switch (state) {
    case MediaPlayer::Stopped:
    case MediaPlayer::Paused:
    case MediaPlayer::Ready:
        resumeFrom(state);
        m_controls.playButton->setText(QStringLiteral("暂停"));
        break;
    case MediaPlayer::Playing:
        m_player.pause();
        m_controls.playButton->setText(QStringLiteral("继续"));
        break;
    default: // loading, or nothing the program acts on
        break;
    }
    // Starting a running timer again would shift its rhythm.
    if (!m_controls.clockTimer->isActive())
        m_controls.clockTimer->start();
}

void PlaybackCommands::resume() {
    resumeFrom(m_player.playState());
}

void PlaybackCommands::resumeFrom(int state) {
    // Only a pause goes back: a stopped recording plays from where it stands, and one paused at
    // its end starts again from the start.
    if (state == MediaPlayer::Paused && m_rewindSeconds) {
        if (const int seconds = m_rewindSeconds(); seconds > 0) {
            if (const auto target =
                    resumePosition(state, m_player.currentPosition(), m_player.duration(), seconds))
                m_player.setCurrentPosition(*target);
        }
    }
    m_player.play();
}

void PlaybackCommands::pause() {
    if (m_player.playState() == MediaPlayer::Playing)
        m_player.pause();
}

void PlaybackCommands::refreshClock() {
    try {
        m_controls.durationLabel->setText(widenedClockText(m_player.durationString()));
        m_controls.positionLabel->setText(widenedClockText(m_player.currentPositionString()));
    } catch (...) {
        // The clock simply keeps what it showed until the next tick.
    }
    // Playback also starts, pauses and ends without the toggle (go-to-time, the steps, the
    // transport bar, the end of the recording): the button follows the player at every tick.
    try {
        if (const auto caption = playButtonCaption(m_player.playState()))
            m_controls.playButton->setText(*caption);
    } catch (...) {
        // Kept as it was until the next tick.
    }
}

void PlaybackCommands::stepBack() {
    stepBy(QStringLiteral("shijian2"), -1);
}

void PlaybackCommands::stepForward() {
    stepBy(QStringLiteral("shijian1"), +1);
}

void PlaybackCommands::stepBy(const QString& key, int direction) {
    const QString stored = m_stepSetting(key);
    const double position = m_player.currentPosition();
    const auto seconds = wholeNumber(stored);
    if (!seconds)
        throw std::runtime_error(notAWholeNumberText(stored).toStdString());
    // No bound here: the player keeps the position within the recording.
    m_player.setCurrentPosition(position + direction * static_cast<double>(*seconds));
    m_player.play();
}

bool PlaybackCommands::goToTime() {
    const QString text = m_controls.timeField->text();
    // The label shows the typed text until the next clock tick, also when it is no time.
    m_controls.positionLabel->setText(text);
    try {
        const auto seconds = timeOfDaySeconds(text);
        if (!seconds)
            throw std::runtime_error("not a time of day");
        m_player.setCurrentPosition(*seconds);
        m_player.play();
        return true;
    } catch (...) {
        m_notice(
            QStringLiteral("请查验时间是否输入正确。只能输入形如 01:23:54 小时分钟秒数这种格式的时间。"));
        return false;
    }
}

void PlaybackCommands::applySpeed() {
    m_player.setRate(m_controls.speedField->value());
}

void PlaybackCommands::stepSpeed(double delta) {
    try {
        // The field clamps and rounds. Its change event is raised here, inside this guard, so
        // that a failing rate is dropped like every other failure of the speed keys.
        SpeedSpinBox* field = m_controls.speedField;
        const QString before = field->text();
        {
            const QSignalBlocker quiet(field);
            field->setValue(field->value() + delta);
        }
        if (field->text() != before)
            applySpeed();
        m_player.setRate(field->value());
    } catch (...) {
        // A speed key that fails leaves the speed as it was, without a message.
    }
}
