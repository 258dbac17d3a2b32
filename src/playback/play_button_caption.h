#pragma once

#include <QString>

#include <optional>

// What the play button offers for a player state: "暂停" while playing, "继续" while paused,
// "播  放" when stopped (also at the end of the recording); nothing for a state in between
// (ready, loading), where the caption stays as it was.
std::optional<QString> playButtonCaption(int playState);
