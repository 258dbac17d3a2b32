#include "editor/word_count.h"

CharacterCount countCharacters(QByteArrayView text) {
    qint64 high = 0;
    qint64 printable = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        high += byte >= 0x7F;
        printable += byte >= 0x21 && byte <= 0x7E;
    }
    return {high / 2, printable};
}

QString characterCountText(const CharacterCount& count) {
    return QStringLiteral("汉字及中文符号：") + QString::number(count.chinese) + QLatin1Char('\r') +
           QStringLiteral("数字字母及英文符号：") + QString::number(count.other);
}
