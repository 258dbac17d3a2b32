#include "recognition/decoded_sound.h"

#include "recognition/recognition_draft.h"

bool endedEarly(double decoded, double duration) {
    return duration > 0 && decoded < duration - 1.0;
}

QString soundProblemText(const DecodedSound& sound, const QString& name) {
    switch (sound.end) {
    case DecodedSound::End::Unreadable:
        return QStringLiteral("无法读取录音“%1”中的声音，未能识别。").arg(name);
    case DecodedSound::End::NoSound:
        return QStringLiteral("录音“%1”中没有声音，无法识别。").arg(name);
    case DecodedSound::End::Damaged:
        return QStringLiteral(
                   "录音“%1”在 %2 处无法继续读取（文件可能已损坏），识别停在那里；此前识别的文字已保留。")
            .arg(name, durationText(sound.decoded));
    case DecodedSound::End::Whole:
    case DecodedSound::End::Cancelled:
        break;
    }
    return {};
}
