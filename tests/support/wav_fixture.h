#pragma once

#include <QString>

// Writes a mono 16-bit PCM WAV file of a quiet tone, seconds long, for the player's tests.
void writeToneWav(const QString& path, double seconds, int sampleRate = 44100);
