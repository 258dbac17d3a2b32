#include "playback/play_button_caption.h"

std::optional<QString> playButtonCaption(int playState) {
    switch (playState) {
    case 1: // stopped
        return QStringLiteral("播  放");
    case 2: // paused
        return QStringLiteral("继续");
    case 3: // playing
        return QStringLiteral("暂停");
    default:
        return std::nullopt;
    }
}
