#pragma once

#include <QString>

#include <functional>

class MediaPlayer;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class SpeedSpinBox;

// The controls the playback commands read and write.
struct PlaybackControls {
    QWidget* textArea = nullptr;        // the toggle gives it the keyboard focus
    QPushButton* playButton = nullptr;  // its caption names what the next toggle does
    QLabel* positionLabel = nullptr;    // hh:mm:ss
    QLabel* durationLabel = nullptr;    // hh:mm:ss
    QTimer* clockTimer = nullptr;       // refreshes the two labels once a second
    QLineEdit* timeField = nullptr;     // the time to go to
    SpeedSpinBox* speedField = nullptr; // 0.1 to 2.0
};

// Play/pause, the clock, the steps, go-to-time and the speed.
class PlaybackCommands {
public:
    using Notice = std::function<void(const QString&)>;
    using StepSetting = std::function<QString(const QString& key)>;
    // The seconds playback goes back when it resumes from a pause; read afresh each time.
    using RewindSeconds = std::function<int()>;

    PlaybackCommands(const PlaybackControls& controls, MediaPlayer& player, Notice notice,
                     StepSetting stepSetting, RewindSeconds rewindSeconds = {});

    // Plays or pauses by the player's state, never by the button's caption. Player failures
    // are not caught.
    void togglePlayPause();
    // Plays; from a pause it first goes back by the automatic rewind (never before 0). Player
    // failures are not caught.
    void resume();
    // Pauses while playing.
    void pause();
    // Shows the length and the position, and names on the play button what the next toggle
    // does; every failure is dropped.
    void refreshClock();
    // Back or forward by the seconds stored under shijian2 or shijian1, read afresh each time,
    // then plays. A stored value that is no whole number fails with the general report's text.
    void stepBack();
    void stepForward();
    // Goes to the time in the time field and plays; every failure is one notice. True when
    // playback went there.
    bool goToTime();
    // The speed field changed: the player follows. Failures are not caught.
    void applySpeed();
    // Moves the speed field by delta and sets the player's rate to what it shows; failures dropped.
    void stepSpeed(double delta);

private:
    void stepBy(const QString& key, int direction);
    void resumeFrom(int state);

    PlaybackControls m_controls;
    MediaPlayer& m_player;
    Notice m_notice;
    StepSetting m_stepSetting;
    RewindSeconds m_rewindSeconds;
};
