#pragma once

#include "tools/time_mark_index.h"
#include "tools/tools_settings.h"
#include "tools/typing_pause.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class MediaPlayer;
class TranscriptEdit;

// What the typing flow works with.
struct TypingFlowControls {
    TranscriptEdit* textArea = nullptr;
    MediaPlayer* player = nullptr;
    // Plays, going back by the automatic rewind from a pause, as any resume does.
    std::function<void()> resume;
    // A note of the strip's note line, by its source and place; empty clears it.
    std::function<void(const QString& source, const QString& note, int place)> showNote;
    // Where the text holds a draft, the note of how far its correction has come (by the
    // recording's length) in place of how far the marks have; none elsewhere.
    std::function<std::optional<QString>(double lengthSeconds)> draftProgress;
};

// Playback that keeps pace with the typing: type-to-pause, a time mark at a sentence end every
// few minutes, and the strip's note of how far the marks have come. Nothing of it runs on a key
// that it need not: the pause asks the player only while the typist wants it, the marks are
// looked up only at a sentence end, and the note follows once the typing rests.
class TypingFlow : public QObject {
    Q_OBJECT

public:
    explicit TypingFlow(TypingFlowControls controls, QObject* parent = nullptr);

    // The settings it goes by, from now on; "边打边停" stands in the strip while it is on.
    void setSettings(const ToolSettings& settings);
    // The typist typed text (empty for a deletion or a composition). looping: the replay loop
    // runs, and typing does not pause it.
    void typed(const QString& text, bool looping);
    // The typist played, paused, stepped or went elsewhere (or another recording opened): a
    // pause that typing made is the typist's now, and is never played on.
    void playbackSteered();
    // A new paragraph's own time mark is about to go in at the caret: a mark that a sentence end
    // placed right before it, with nothing changed since, gives way to it.
    void takeBackPeriodicMark();
    bool holdsPause() const { return m_pause.holdsPause(); }
    // What the note of how far the typing has come says changed without an edit; shown once the
    // typing rests, as after an edit.
    void progressChanged() { m_progressTimer.start(); }

private:
    void lookAtPause();
    void placePeriodicMark();
    void showProgress();

    TypingFlowControls m_controls;
    ToolSettings m_settings;
    TypingPause m_pause;
    QElapsedTimer m_clock;
    QTimer m_resumeTimer;
    TimeMarkIndex m_marks;
    QTimer m_progressTimer;
    // The periodic mark just placed: where it stands, and the count of changes after it.
    struct PlacedMark {
        int start = 0;
        int end = 0;
        quint64 changes = 0;
    };
    std::optional<PlacedMark> m_placed;
};
