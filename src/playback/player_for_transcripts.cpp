#include "playback/player_for_transcripts.h"

#include "playback/media_player.h"

RecordingPlayer recordingPlayerOf(MediaPlayer* player) {
    RecordingPlayer recording;
    recording.recording = [player] { return player->url(); };
    recording.holdsRecording = [player] { return player->playState() != MediaPlayer::Undefined; };
    recording.watchAnswers = [player](const QString& path, QObject* context,
                                      std::function<void(RecordingAnswer)> answered) {
        QObject::connect(player, &MediaPlayer::loaded, context,
                         [answered] { answered(RecordingAnswer::Loaded); });
        // A refusal of the recording before is no answer about this one.
        QObject::connect(player, &MediaPlayer::loadFailed, context, [answered, path](const QString& failed) {
            if (failed == path)
                answered(RecordingAnswer::Failed);
        });
        QObject::connect(player, &MediaPlayer::recordingChanged, context,
                         [answered, path](const QString& changed) {
                             if (changed != path)
                                 answered(RecordingAnswer::Replaced);
                         });
    };
    recording.open = [player](const QString& path) {
        player->setUrl(path);
        player->stop();
    };
    return recording;
}
