#pragma once

#include <QByteArrayView>
#include <QString>

// The character count of a transcript, by the bytes of its GB18030 text.
struct CharacterCount {
    // Chinese characters and Chinese symbols: the bytes from 0x7F on, halved (rounded down).
    qint64 chinese = 0;
    // Digits, letters and English symbols: the bytes 0x21 to 0x7E.
    qint64 other = 0;

    bool operator==(const CharacterCount&) const = default;
};

// Blanks, line breaks and other control bytes (up to 0x20) are not counted.
CharacterCount countCharacters(QByteArrayView text);

// The notice of the count; a lone "\r" starts its second line.
QString characterCountText(const CharacterCount& count);
