#pragma once

#include <QString>

#include <functional>

class QObject;

// How the player answered a recording set: opened it, could not open it, or another recording
// was set meanwhile.
enum class RecordingAnswer { Loaded, Failed, Replaced };

// The player as the transcripts use it: the recording it holds, and opening another. Callbacks,
// so that this area needs nothing of the player's own; playback/player_for_transcripts.h fills
// them from the real one.
struct RecordingPlayer {
    // The recording path last set; empty until one is set.
    std::function<QString()> recording;
    // Whether the player acts on the recording it holds: false for none, or one it could not open.
    std::function<bool()> holdsRecording;
    // From now on, while context lives, tells each answer about the recording at path.
    std::function<void(const QString& path, QObject* context, std::function<void(RecordingAnswer)> answered)>
        watchAnswers;
    // Sets the recording, stopped at its start; the answer comes later, through the event loop.
    std::function<void(const QString& path)> open;
};
