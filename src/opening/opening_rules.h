#pragma once

#include "transcripts/transcript_folder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// How a recording comes in from outside the window: named on the command line (a file manager's
// "open with", a double-click), handed over by another start of the program, or dropped.

// The recording named on the command line (arguments as QCoreApplication gives them, the
// program first): the first argument that is not an option ("-..."; after "--" every one is a
// file), a local file:// address taken as its path, a relative path made whole against
// currentFolder. Empty when none is named.
QString recordingArgument(const QStringList& arguments, const QString& currentFolder, const PathRules& rules);

// What a start of the program does, once it knows whether a running copy took its recording.
enum class HandOffAnswer {
    NoServer, // no copy listens (or its name is a stale leftover)
    Silent,   // a copy listens but did not answer in time: hung, stopped or ending
    Taken,    // a copy answered: it opens the recording
};
enum class StartWay {
    OwnWindow,         // a window of its own, with no recording
    OwnWindowWithFile, // a window of its own that opens the recording
    Done,              // nothing more: the running copy has it
};
StartWay startWay(bool hasRecording, HandOffAnswer answer);
// Only a start with a recording asks a running copy; one without opens its own window at once.
inline bool asksRunningCopy(bool hasRecording) {
    return hasRecording;
}

// Where the copy that takes recordings listens: one name per user and desktop session. On Linux a
// socket in the user's runtime folder (XDG_RUNTIME_DIR: the user's alone), told apart by display;
// none without a runtime folder, as /tmp would be open to every user. On Windows a named pipe,
// which all sessions share: the user and the session are in the name.
struct HandOffPlace {
    bool windows = false;
    QString runtimeFolder; // Linux
    QString display;       // Linux: WAYLAND_DISPLAY, else DISPLAY
    QString userName;      // Windows
    quint32 sessionId = 0; // Windows
};
QString handOffServerName(const HandOffPlace& place);

// The hand-off's lines: the start sends its recording, the running copy says it is ready, and the
// start, if it still waits, tells it to go ahead and ends. A copy that answers too late gets no
// go-ahead: the start opened the recording itself, and it is not opened twice.
QByteArray handOffRequest(const QString& recording);
// The recording of a request line (without its line end); none when the line is not a request.
std::optional<QString> handOffRecording(const QByteArray& line);
QByteArray handOffReady();
QByteArray handOffGo();

// What a drop of files brings: the first recording among them (empty when none), and how many
// files came in all.
struct DroppedFiles {
    QString recording;
    int count = 0;
};
DroppedFiles droppedRecording(const QStringList& localPaths);
// The strip's note for a drop: which of several files opened, or that none was a recording;
// empty for a single recording, which its opening tells of.
QString droppedNote(const DroppedFiles& dropped, const PathRules& rules);
