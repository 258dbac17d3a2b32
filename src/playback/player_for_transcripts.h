#pragma once

#include "transcripts/recording_player.h"

class MediaPlayer;

// The player as the transcripts use it, from the real one.
RecordingPlayer recordingPlayerOf(MediaPlayer* player);
