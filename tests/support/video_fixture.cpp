#include "support/video_fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

bool writeRedThenBlueVideo(const QString& path, QSize size, double redSeconds, double blueSeconds,
                           const QString& soundPath) {
    const auto picture = [&](const char* colour, double seconds) {
        return QStringLiteral("color=c=%1:s=%2x%3:r=25:d=%4")
            .arg(QLatin1String(colour))
            .arg(size.width())
            .arg(size.height())
            .arg(seconds);
    };
    const QStringList sound =
        soundPath.isEmpty() ? QStringList{"-f", "lavfi", "-i",
                                          QStringLiteral("sine=f=440:d=%1").arg(redSeconds + blueSeconds)}
                            : QStringList{"-i", soundPath};
    QStringList arguments{"-loglevel",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          picture("red", redSeconds),
                          "-f",
                          "lavfi",
                          "-i",
                          picture("blue", blueSeconds)};
    arguments << sound;
    arguments << QStringList{"-filter_complex",
                             "[0:v][1:v]concat=n=2:v=1:a=0[v]",
                             "-map",
                             "[v]",
                             "-map",
                             "2:a",
                             "-c:v",
                             "mpeg4",
                             "-q:v",
                             "2",
                             "-c:a",
                             "mp3",
                             "-shortest",
                             path};
    return QProcess::execute(QStringLiteral("ffmpeg"), arguments) == 0 && QFileInfo(path).size() > 1000;
}
