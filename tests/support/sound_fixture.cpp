#include "support/sound_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

bool ffmpeg(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments) ==
           0;
}

// A three-second 440 Hz tone at 0.75 of full scale (the source gives 1/8; spreading it over
// more channels lowers it), with the channels given, encoded with the encoder arguments.
bool tone(const QString& path, const QString& channels, int rate, const QStringList& encoding) {
    return ffmpeg(QStringList{"-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=3:sample_rate=%1").arg(rate),
                              "-af", QStringLiteral("volume=6,aformat=channel_layouts=%1").arg(channels)} +
                  encoding + QStringList{path});
}

bool joined(const QString& path, const QString& first, const QString& second) {
    QFile out(path);
    QFile a(first);
    QFile b(second);
    if (!out.open(QIODevice::WriteOnly) || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = a.readAll() + b.readAll();
    return out.write(bytes) == bytes.size();
}

} // namespace

bool writeChangingSound(const QString& path, SoundShape shape) {
    const QString first = path + ".first";
    const QString second = path + ".second";
    const QStringList mp3{"-c:a", "libmp3lame", "-b:a", "96k", "-f", "mp3"};
    const QStringList ac3{"-c:a", "ac3", "-f", "ac3"};
    bool made = false;
    switch (shape) {
    case SoundShape::StereoThenMono:
        made = tone(first, "stereo", 44100, mp3) && tone(second, "mono", 44100, mp3);
        break;
    case SoundShape::SurroundThenStereo:
        made = tone(first, "5.1", 48000, ac3) && tone(second, "stereo", 48000, ac3);
        break;
    case SoundShape::RateHalved:
        made = tone(first, "mono", 44100, mp3) && tone(second, "mono", 22050, mp3);
        break;
    }
    made = made && joined(path, first, second);
    QFile::remove(first);
    QFile::remove(second);
    return made && QFileInfo(path).size() > 1000;
}

bool writeMp3WithoutLengthHeader(const QString& path, double seconds) {
    const QString loud = QStringLiteral("anoisesrc=d=4:a=0.5:r=44100");
    const QString quiet = QStringLiteral("sine=f=440:d=%1:sample_rate=44100,volume=0.01").arg(seconds - 4);
    return ffmpeg({"-f",
                   "lavfi",
                   "-i",
                   loud,
                   "-f",
                   "lavfi",
                   "-i",
                   quiet,
                   "-filter_complex",
                   "[0][1]concat=n=2:v=0:a=1",
                   "-ac",
                   "1",
                   "-c:a",
                   "libmp3lame",
                   "-q:a",
                   "0",
                   "-write_xing",
                   "0",
                   "-f",
                   "mp3",
                   path}) &&
           QFileInfo(path).size() > 1000;
}
