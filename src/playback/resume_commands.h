#pragma once

#include "playback/recent_recordings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class MediaPlayer;
class QMenu;
class QPlainTextEdit;

// What picking up where the typist stopped works with.
struct ResumeControls {
    QPlainTextEdit* textArea = nullptr;
    MediaPlayer* player = nullptr;
    // The file that keeps the places; empty keeps none (for tests and benchmarks that do not look
    // at them).
    QString file;
    // The strip's note of the place a recording was left at; empty clears it.
    std::function<void(const QString& note)> showNote;
    // The key that goes back to that place, as the note names it ("Ctrl+J").
    std::function<QString()> keyText;
    // Opens a recording as 加载音视频 does, asking first over an unsaved text; true once it is open.
    std::function<bool(const QString& path)> openRecording;
    // Runs before the move to the place, as before any go-to (the replay loop ends).
    std::function<void()> beforeMove;
    std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };
};

// Picking up where the typist stopped: for each recording, the last playback position and where
// the caret stood, kept in a file of the user's data (never in the settings file). Opening a
// recording says in the strip where it was left; the key (Ctrl+J) and the recent recordings'
// menu go back there: playback paused at that position, the caret where it stood. Only a
// recording that was played gets a new place: one opened and closed again keeps the old one.
class ResumeCommands : public QObject {
    Q_OBJECT

public:
    explicit ResumeCommands(ResumeControls controls, QObject* parent = nullptr);
    // Writes what changed, as endRun() does.
    ~ResumeCommands() override;

    // The last kOfferedRecordings recordings into the menu, each item's data its path; a gone
    // file's item disabled, with its note.
    void fillMenu(QMenu* menu);
    // 最近的录音: filled as it opens, a choice opened.
    void attachMenu(QMenu* menu);
    // Opens a recording of that menu, then goes to its place.
    void openRecent(const QString& path);
    // Playback paused at the place the recording open now was left at, the caret where it stood.
    void goToLastPlace();
    // The run ends: the places are written at once.
    void endRun();

    // Where playback and the caret stand in the recording open now, once it was played or went
    // to its place (the place it would keep); nothing before.
    std::optional<RecentRecording> currentPlace();
    // The place that a text brought back from the journal had in the recording open now, where
    // the run that typed it ended: the note and goToLastPlace() go there, and the recording keeps it.
    void recoverPlace(const RecentRecording& place);

    // The places as they would be written now.
    QList<RecentRecording> recordings() const;
    // Waits until what was handed to the writer is on disk (for tests).
    void waitForWriting();

private:
    struct Session {
        RecentRecording stored; // the place as the recording was opened
        RecentRecording now;    // where playback and the caret are
        bool played = false;    // playback ran, or went to the place: the place changes
    };
    void recordingChanged(const QString& path);
    void sample();
    // The session's place into the list, when it was played and moved.
    void keepPlace();
    void write();

    ResumeControls m_controls;
    QList<RecentRecording> m_list;
    std::optional<Session> m_session;
    QList<RecentRecording> m_written; // what was last handed to the writer
    bool m_openingFromMenu = false;
    QTimer m_sampleTimer;
    QTimer m_writeTimer;
    // One write at a time, in order, off the keys' thread.
    std::unique_ptr<QThreadPool> m_writer;
};
