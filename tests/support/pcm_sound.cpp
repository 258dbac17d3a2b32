#include "support/pcm_sound.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

double decibels(double amplitude) {
    return amplitude > 1e-10 ? 20 * std::log10(amplitude) : -200;
}

QVector<float> window(const QVector<float>& samples, int sampleRate, double from, double to) {
    const qsizetype first = std::clamp<qsizetype>(qsizetype(from * sampleRate), 0, samples.size());
    const qsizetype last = std::clamp<qsizetype>(qsizetype(to * sampleRate), first, samples.size());
    return samples.mid(first, last - first);
}

// The sine at frequency fitted to the samples: its cosine and sine parts.
std::pair<double, double> fit(const QVector<float>& samples, int sampleRate, double frequency) {
    double c = 0, s = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const double phase = 2 * M_PI * frequency * double(i) / sampleRate;
        c += samples[i] * std::cos(phase);
        s += samples[i] * std::sin(phase);
    }
    const double n = std::max<qsizetype>(1, samples.size());
    return {2 * c / n, 2 * s / n};
}

void put16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xff)).append(char(value >> 8));
}
void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xffff));
    put16(out, quint16(value >> 16));
}

} // namespace

StereoSound makeSound(double seconds, const std::function<float(double)>& left,
                      const std::function<float(double)>& right) {
    StereoSound sound;
    const int count = int(seconds * sound.sampleRate);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / sound.sampleRate;
        sound.left << left(t);
        sound.right << right(t);
    }
    return sound;
}

bool writeWav(const QString& path, const StereoSound& sound) {
    QByteArray data;
    for (qsizetype i = 0; i < sound.left.size(); ++i)
        for (const float sample : {sound.left[i], sound.right[i]})
            put16(data, quint16(qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767))));
    QByteArray out("RIFF");
    put32(out, quint32(36 + data.size()));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, quint32(sound.sampleRate));
    put32(out, quint32(sound.sampleRate * 4));
    put16(out, 4);
    put16(out, 16);
    out.append("data");
    put32(out, quint32(data.size()));
    out.append(data);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

StereoSound readWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return {};
    StereoSound sound;
    int channels = 0, bits = 0, format = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        if (id == "fmt ") {
            format = qFromLittleEndian<quint16>(body);
            channels = qFromLittleEndian<quint16>(body + 2);
            sound.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
            if (format == 0xFFFE) // extensible: the real format leads the sub-format
                format = qFromLittleEndian<quint16>(body + 24);
        } else if (id == "data") {
            // A writer that never finished its header leaves the size at 0 or too large.
            size = quint32(std::min<qsizetype>(bytes.size() - at - 8, size ? qsizetype(size) : bytes.size()));
            if (channels != 2 || !((format == 1 && bits == 16) || (format == 3 && bits == 32)))
                return {};
            const int frameBytes = bits / 8 * 2;
            for (quint32 frame = 0; frame + frameBytes <= size; frame += frameBytes)
                for (int channel = 0; channel < 2; ++channel) {
                    const char* sample = body + frame + channel * bits / 8;
                    const float value = bits == 16 ? qFromLittleEndian<qint16>(sample) / 32768.0f
                                                   : qFromLittleEndian<float>(sample);
                    (channel == 0 ? sound.left : sound.right) << value;
                }
            return sound;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

double rmsLevel(const QVector<float>& samples, int sampleRate, double from, double to) {
    const QVector<float> span = window(samples, sampleRate, from, to);
    double sum = 0;
    for (const float sample : span)
        sum += double(sample) * sample;
    return decibels(span.isEmpty() ? 0 : std::sqrt(sum / span.size()));
}

double peakLevel(const QVector<float>& samples, int sampleRate, double from, double to) {
    double peak = 0;
    for (const float sample : window(samples, sampleRate, from, to))
        peak = std::max(peak, double(std::abs(sample)));
    return decibels(peak);
}

double toneLevel(const QVector<float>& samples, int sampleRate, double frequency, double from, double to) {
    const auto [c, s] = fit(window(samples, sampleRate, from, to), sampleRate, frequency);
    return decibels(std::sqrt((c * c + s * s) / 2));
}

double residueLevel(const QVector<float>& samples, int sampleRate, double frequency, double from, double to) {
    const QVector<float> span = window(samples, sampleRate, from, to);
    const auto [c, s] = fit(span, sampleRate, frequency);
    double sum = 0;
    for (qsizetype i = 0; i < span.size(); ++i) {
        const double phase = 2 * M_PI * frequency * double(i) / sampleRate;
        const double rest = span[i] - c * std::cos(phase) - s * std::sin(phase);
        sum += rest * rest;
    }
    return decibels(span.isEmpty() ? 0 : std::sqrt(sum / span.size()));
}
