#pragma once

#include <QSize>
#include <QString>

// Writes a video of that size, red for its first redSeconds and blue for blueSeconds after,
// with the sound of soundPath or, when that is empty, a tone. True when ffmpeg made it.
bool writeRedThenBlueVideo(const QString& path, QSize size, double redSeconds, double blueSeconds,
                           const QString& soundPath = {});
