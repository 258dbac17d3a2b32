#pragma once

#include "playback/strip_notes.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class ElidedLabel;
class MediaPlayer;
class StripLine;
class QSlider;
class WaveformScan;
class WaveformSeekBar;
class QTimer;
class QToolButton;

// The transport bar under the button strip: play, pause, stop, a seek bar, volume and mute,
// and under them a line that names the recording (or says why it could not be opened) with the
// player's notes beside the name: no sound device, a recording that ended before its length.
// However long a name or a note, it never widens the window: it is elided, whole in its tooltip;
// the name only when it does not fit the line, a kept note (未保存) never.
// It drives the same player as the window's commands and never takes the keyboard focus.
class PlayerStrip : public QWidget {
    Q_OBJECT

public:
    explicit PlayerStrip(MediaPlayer& player, QWidget* parent = nullptr);

    // The height kept free at the top, where the clock panel lies over the strip.
    static constexpr int kClockLineHeight = 16;
    // A note that stands in the line over what the player said, until it is cleared (empty).
    // Each source (the journal, the pedal) has a note of its own; the first one set shows.
    void setStandingNote(const QString& note, const QString& source = {});
    // A note of the notes' line beside the name, by its source (the replay loop, the count of
    // unclear marks ...), after the player's own notes; an empty text clears it. Notes of a
    // higher place stand further right: the lasting states after the passing notes. Its kind says
    // when it goes by itself (see NoteKind): a note of the recording when another one opens, a
    // confirmation also after a few seconds or at the next key typed in the text.
    void setNote(const QString& source, const QString& note, int place = 0,
                 NoteKind kind = NoteKind::Lasting);
    // The text area whose keys end the confirmations.
    void watchTyping(QWidget* textArea);
    // How long a confirmation stands (StripNotes::kConfirmationMs at first).
    void setConfirmationMs(int ms) { m_notes.setConfirmationMs(ms); }
    // What the play button does; by default the player plays.
    void setPlayAction(std::function<void()> play) { m_playAction = std::move(play); }

    QString statusText() const;
    QString noteText() const;

signals:
    // The typist played, paused, stopped or moved the position with the bar.
    void steered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showStatus(const QString& text, bool problem);
    void showNotes();
    // Shows the notes once they changed, and waits for the next confirmation's end.
    void notesChanged(bool changed);
    // Runs a call of the player; a failure is shown in the strip's line.
    void act(const std::function<void()>& call);

    MediaPlayer& m_player;
    StripLine* m_line;
    ElidedLabel* m_status;
    ElidedLabel* m_note;
    ElidedLabel* m_keptNote;
    WaveformSeekBar* m_seek;
    WaveformScan* m_scan;
    QToolButton* m_play;
    QToolButton* m_pause;
    QToolButton* m_stop;
    QSlider* m_volume;
    QToolButton* m_mute;
    QTimer* m_refresh;
    bool m_soundMissing = false;
    QString m_endedEarly;
    int m_lastState = 0;
    QString m_said; // what the player last said, shown again when the standing note goes
    bool m_saidProblem = false;
    QList<std::pair<QString, QString>> m_standingNotes; // source, note
    StripNotes m_notes;
    QElapsedTimer m_clock; // the confirmations' times
    QTimer* m_fade;
    std::function<void()> m_playAction;
};
