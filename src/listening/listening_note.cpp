#include "listening/listening_note.h"

#include <QStringList>

QString listeningAidsNote(const ListeningAids& aids) {
    QStringList used;
    switch (aids.channels) {
    case ListeningAids::Channels::Stereo:
        break;
    case ListeningAids::Channels::Left:
        used << QStringLiteral("左声道");
        break;
    case ListeningAids::Channels::Right:
        used << QStringLiteral("右声道");
        break;
    case ListeningAids::Channels::Mono:
        used << QStringLiteral("单声道");
        break;
    }
    if (aids.boostDb > 0)
        used << QStringLiteral("+%1 dB").arg(aids.boostDb);
    if (aids.noiseReduction == 1)
        used << QStringLiteral("降噪弱");
    else if (aids.noiseReduction >= 2)
        used << QStringLiteral("降噪强");
    if (aids.voiceFilter)
        used << QStringLiteral("人声滤波");
    if (aids.evenLevels)
        used << QStringLiteral("音量均衡");
    if (used.isEmpty())
        return {};
    return QStringLiteral("听音：") + used.join(QLatin1Char(' '));
}
