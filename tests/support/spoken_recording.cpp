#include "support/spoken_recording.h"

#include <QDir>
#include <QProcess>

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool speakInTurns(const QString& folder, const QList<Utterance>& utterances, const QString& recording,
                  QList<double>* starts, int rate) {
    const QDir dir(folder);
    QStringList parts;
    double at = 0;
    for (qsizetype i = 0; i < utterances.size(); ++i) {
        const Utterance& utterance = utterances[i];
        const QString spoken = dir.filePath(QStringLiteral("spoken%1.wav").arg(i));
        const QString padded = dir.filePath(QStringLiteral("padded%1.wav").arg(i));
        QStringList voice{QStringLiteral("-v"), utterance.voice};
        if (utterance.pitch >= 0)
            voice << QStringLiteral("-p") << QString::number(utterance.pitch);
        if (!runTool(QStringLiteral("espeak-ng"), voice + QStringList{"-w", spoken, utterance.digits}))
            return false;
        QStringList format;
        if (rate > 0)
            format << QStringLiteral("-r") << QString::number(rate);
        if (!runTool(QStringLiteral("sox"), QStringList{spoken} + format +
                                                QStringList{"-c", "1", "-b", "16", padded, "pad",
                                                            QString::number(utterance.pause), "0"}))
            return false;
        at += utterance.pause;
        if (starts)
            *starts << at;
        QProcess length;
        length.start(QStringLiteral("soxi"), {"-D", spoken});
        if (!length.waitForFinished())
            return false;
        at += length.readAllStandardOutput().trimmed().toDouble();
        parts << padded;
    }
    return runTool(QStringLiteral("sox"), parts + QStringList{recording, "pad", "0", "1"});
}

double clockSeconds(const QString& clock) {
    const QStringList parts = clock.split(':');
    return parts.value(0).toInt() * 3600 + parts.value(1).toInt() * 60 + parts.value(2).toInt();
}
