#include "support/wav_fixture.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace {

void put32(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void put16(QByteArray& bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

void writeToneWav(const QString& path, double seconds, int sampleRate) {
    const auto samples = static_cast<quint32>(seconds * sampleRate);
    QByteArray bytes;
    bytes.append("RIFF");
    put32(bytes, 36 + samples * 2);
    bytes.append("WAVEfmt ");
    put32(bytes, 16);
    put16(bytes, 1); // PCM
    put16(bytes, 1); // mono
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    bytes.append("data");
    put32(bytes, samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        put16(bytes,
              static_cast<quint16>(static_cast<qint16>(3000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
