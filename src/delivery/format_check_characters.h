#pragma once

// What the format check's rules ask of a character: its code point where a surrogate pair
// stands, whether it is Chinese, a blank, a digit. Inline: the rules ask it of every character.

#include <QChar>
#include <QString>
#include <QStringView>

namespace formatcheck {

inline char32_t codePointAt(QStringView text, qsizetype position) {
    if (position < 0 || position >= text.size())
        return 0;
    const QChar high = text[position];
    if (high.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[position + 1]);
    return high.unicode();
}

inline char32_t codePointBefore(QStringView text, qsizetype position) {
    if (position <= 0 || position > text.size())
        return 0;
    const QChar low = text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], low);
    return low.unicode();
}

inline qsizetype unitsOf(char32_t codePoint) {
    return codePoint > 0xFFFF ? 2 : 1;
}

inline bool isHan(char32_t codePoint) {
    if (codePoint < 0x2E80)
        return false;
    if (codePoint >= 0x4E00 && codePoint <= 0x9FFF)
        return true;
    return QChar::script(codePoint) == QChar::Script_Han;
}

// The punctuation Chinese text is set with: CJK symbols, the full-width forms, the ellipsis, the
// dash and the curly quotation marks.
inline bool isChinesePunctuation(char32_t codePoint) {
    return (codePoint >= 0x3001 && codePoint <= 0x303F) || (codePoint >= 0xFF01 && codePoint <= 0xFF65) ||
           codePoint == 0x2026 || codePoint == 0x2014 || (codePoint >= 0x2018 && codePoint <= 0x201D);
}

inline bool isChineseText(char32_t codePoint) {
    return isHan(codePoint) || isChinesePunctuation(codePoint);
}

inline bool isBlank(QChar character) {
    return character == QLatin1Char(' ') || character == QLatin1Char('\t') || character == QChar(0x3000);
}

inline bool isDigit(QChar character) {
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

inline bool isDigitOrColon(QChar character) {
    return isDigit(character) || character == QLatin1Char(':');
}

// A piece of text as a finding quotes it: at most 20 characters.
QString quoted(QStringView text);

} // namespace formatcheck
