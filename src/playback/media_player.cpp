#include "playback/media_player.h"

#include "playback/clock_text.h"

MediaPlayer::~MediaPlayer() = default;

QString MediaPlayer::currentPositionString() const {
    return playerTimeText(currentPosition());
}

QString MediaPlayer::durationString() const {
    return playerTimeText(duration());
}
