#pragma once

#include <QString>
#include <QVector>

#include <functional>

// Stereo sound as samples, for measuring what the player played: written as a 16-bit WAV for
// the player to open, read back from the WAV that libmpv's "pcm" output wrote (16-bit or float).
struct StereoSound {
    int sampleRate = 44100;
    QVector<float> left, right;

    double seconds() const { return double(left.size()) / sampleRate; }
};

// seconds of sound, each channel's sample at time t (seconds) from its function.
StereoSound makeSound(double seconds, const std::function<float(double)>& left,
                      const std::function<float(double)>& right);
bool writeWav(const QString& path, const StereoSound& sound);
// Empty when the file is not a stereo WAV of 16-bit or 32-bit float samples.
StereoSound readWav(const QString& path);

// Levels in dB of full scale over [from, to) seconds of one channel: the RMS level of a
// full-scale sine is -3 dB; silence is -200 dB.
double rmsLevel(const QVector<float>& samples, int sampleRate, double from, double to);
double peakLevel(const QVector<float>& samples, int sampleRate, double from, double to);
// The level of the sine at frequency in the window (fitted), and of all the rest (the noise).
double toneLevel(const QVector<float>& samples, int sampleRate, double frequency, double from, double to);
double residueLevel(const QVector<float>& samples, int sampleRate, double frequency, double from, double to);
