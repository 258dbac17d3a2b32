#include "editor/word_count.h"

#include <algorithm>
#include <cstdint>

CharacterCount countCharacters(QByteArrayView text) {
    qint64 high = 0;
    qint64 printable = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Counted in 32-bit chunks, which the compiler turns into vector code.
    for (qsizetype done = 0; done < text.size();) {
        const qsizetype chunk = std::min<qsizetype>(text.size() - done, qsizetype(1) << 30);
        std::uint32_t chunkHigh = 0;
        std::uint32_t chunkPrintable = 0;
        for (qsizetype i = done; i < done + chunk; ++i) {
            chunkHigh += bytes[i] >= 0x7F;
            chunkPrintable += static_cast<unsigned char>(bytes[i] - 0x21) < 0x7F - 0x21; // 0x21 to 0x7E
        }
        high += chunkHigh;
        printable += chunkPrintable;
        done += chunk;
    }
    return {high / 2, printable};
}

QString characterCountText(const CharacterCount& count) {
    return QStringLiteral("汉字及中文符号：") + QString::number(count.chinese) + QLatin1Char('\r') +
           QStringLiteral("数字字母及英文符号：") + QString::number(count.other);
}
