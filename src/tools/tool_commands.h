#pragma once

#include "tools/replay_loop.h"
#include "tools/tool_keys.h"
#include "tools/tools_settings.h"
#include "tools/typing_flow.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class QAction;
class MediaPlayer;
class QKeyEvent;
class TranscriptEdit;

// What the time-savers work with.
struct ToolControls {
    TranscriptEdit* textArea = nullptr;
    MediaPlayer* player = nullptr;
    // Read afresh at each key: a change in the dialog applies at once.
    std::function<ToolSettings()> settings;
    // A note of the strip's note line, by its source ("loop", "unclear", "count") and its place
    // (see PlayerStrip::setNote); empty clears it.
    std::function<void(const QString& source, const QString& note, int place)> showNote;
    // The speed field and the player's rate: the speed now, and a step of it.
    std::function<double()> speed;
    std::function<void(double delta)> stepSpeed;
    // Plays, going back by the automatic rewind from a pause, as any resume does.
    std::function<void()> resume;
    // The note of a draft's correction in place of how far the marks have come (TypingFlowControls).
    std::function<std::optional<QString>(double lengthSeconds)> draftProgress;
};

// The typist's time-savers: phrases and speaker labels at a key, unclear marks with their times
// and the way back to them, the replay loop, the slow speed and back, a time mark at each new
// paragraph, and the typing flow (type-to-pause, a mark every few minutes, how far the marks
// have come).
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
    // F1 in the Enter mode types a line break: with the setting on, the new paragraph begins with
    // its time mark. It counts as typing.
    void typeLineBreak();
    // The settings changed in the dialog: the typing flow goes by them from now on. Read once the
    // window is up, and again here only, as its keys are read on every key.
    void settingsChanged();
    // Its menu item opens 听打工具 over the owner; `save` writes what was chosen, which applies at once.
    void attachSettingsItem(QAction* item, QWidget* owner, std::function<void(const ToolSettings&)> save);
    // The typist played, paused, stepped, went elsewhere or played a mark: the loop ends, and a
    // pause that typing made is the typist's now.
    void playbackSteered();
    // The same for the transport bar's buttons, which leave the loop to see for itself.
    void forgetTypingPause() { m_flow.playbackSteered(); }
    // A double-click: on an unclear mark, plays from its time, the caret after the mark. False
    // elsewhere.
    bool playClickedUnclearMark();
    // The toggle key, a step, go-to or a double-click on a mark ends the loop; playback goes on.
    // A pause or a stop inside the loop, and opening a recording, end it too.
    void endLoop();
    bool loopRuns() const { return m_loop.has_value(); }
    bool typingHoldsPause() const { return m_flow.holdsPause(); }
    // The draft's correction came further without an edit: its note follows.
    void progressChanged() { m_flow.progressChanged(); }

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
    TypingFlow m_flow;
};
