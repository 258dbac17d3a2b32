#pragma once

#include "recognition/decoded_sound.h"

#include <QString>

#include <atomic>
#include <functional>

// Decodes the first sound track of a recording with FFmpeg into 16 kHz mono float samples, handed
// on in blocks as they come (nothing of the whole is held). `duration` is told as soon as known.
// Only the file itself is read (no network), and a video's pictures are skipped unread.
DecodedSound decodeSound(const QString& path, const std::atomic<bool>& cancelled,
                         const std::function<void(double duration)>& started,
                         const std::function<void(const float* samples, int count)>& block);
