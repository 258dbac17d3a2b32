#pragma once

#include "tools/replay_loop.h"
#include "tools/tool_keys.h"
#include "tools/tools_settings.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class MediaPlayer;
class QKeyEvent;
class TranscriptEdit;

// What the time-savers work with.
struct ToolControls {
    TranscriptEdit* textArea = nullptr;
    MediaPlayer* player = nullptr;
    // Read afresh at each key: a change in the dialog applies at once.
    std::function<ToolSettings()> settings;
    // A note of the strip's note line, by its source ("loop", "unclear", "count"); empty clears it.
    std::function<void(const QString& source, const QString& note)> showNote;
    // The speed field and the player's rate: the speed now, and a step of it.
    std::function<double()> speed;
    std::function<void(double delta)> stepSpeed;
};

// The typist's time-savers: phrases and speaker labels at a key, unclear marks with their times
// and the way back to them, the replay loop, the slow speed and back, and a time mark at each
// new paragraph.
class ToolCommands : public QObject {
    Q_OBJECT

public:
    explicit ToolCommands(ToolControls controls, QObject* parent = nullptr);

    // A key pressed in the text area that the window's own key map left alone: runs the tool
    // that the key table chose for it and consumes the key. False for a key of no tool.
    bool runKey(QKeyEvent* event, const ToolKeyDecision& decision);

    void insertPhrase(int index);
    void insertOtherSpeaker();
    void insertUnclearMark();
    void findUnclearMark(bool forward);
    void toggleReplayLoop();
    void toggleSlowSpeed();
    // A line break was typed (F1 in the Enter mode): with the setting on, the new paragraph
    // begins with its time mark.
    void lineBreakTyped();
    // A double-click: on an unclear mark, plays from its time, the caret after the mark. False
    // elsewhere.
    bool playClickedUnclearMark();
    // The toggle key, a step, go-to or a double-click on a mark ends the loop; playback goes on.
    // A pause or a stop inside the loop, and opening a recording, end it too.
    void endLoop();
    bool loopRuns() const { return m_loop.has_value(); }

private:
    // Inserts text as typing does; a line break in it is followed by the new paragraph's mark.
    void insert(const QString& text);
    QString withParagraphMarks(const QString& text) const;
    QString lineBeforeCaret() const;
    void playFrom(double seconds);
    void keepLooping();
    void showCount();
    void showBriefly(const QString& note);

    ToolControls m_controls;
    SlowSpeedToggle m_slow;
    std::optional<LoopBounds> m_loop;
    QTimer m_loopTimer;
    qint64 m_loopSeekedAt = 0;
    QTimer m_countTimer;
    QTimer m_briefTimer;
};
