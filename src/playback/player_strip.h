#pragma once

#include <QWidget>

#include <functional>

class MediaPlayer;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// The transport bar under the button strip: play, pause, stop, a seek bar, volume and mute,
// and a line that names the recording or says what went wrong with it. It drives the same
// player as the window's commands and never takes the keyboard focus from the text.
class PlayerStrip : public QWidget {
    Q_OBJECT

public:
    explicit PlayerStrip(MediaPlayer& player, QWidget* parent = nullptr);

    // Width kept free at the right end of the top line, where the clock panel lies over the strip.
    void setReservedTopRight(int width);
    QString statusText() const;
    // A note that stands in the line over what the player said, until it is cleared (empty).
    // Each source (the journal, the pedal) has a note of its own; the first one set shows.
    void setStandingNote(const QString& note, const QString& source = {});
    // What the play button does; by default the player plays.
    void setPlayAction(std::function<void()> play) { m_playAction = std::move(play); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showStatus(const QString& text, bool problem);
    // Runs a call of the player; a failure is shown in the strip's line.
    void act(const std::function<void()>& call);

    MediaPlayer& m_player;
    QLabel* m_status;
    QSlider* m_seek;
    QToolButton* m_play;
    QToolButton* m_pause;
    QToolButton* m_stop;
    QSlider* m_volume;
    QToolButton* m_mute;
    QTimer* m_refresh;
    int m_reservedTopRight = 0;
    QString m_said; // what the player last said, shown again when the standing note goes
    bool m_saidProblem = false;
    QList<std::pair<QString, QString>> m_notes; // source, note
    std::function<void()> m_playAction;
};
