#include "editor/time_mark.h"

namespace {

bool isClockCharacter(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':');
}

} // namespace

QString timeMark(const QString& clockText) {
    return QLatin1Char('-') + clockText + QLatin1Char('-');
}

std::optional<TextSpan> clockWordAt(const QString& text, qsizetype position) {
    if (position < 0 || position > text.size())
        return std::nullopt;
    qsizetype start = position;
    while (start > 0 && isClockCharacter(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && isClockCharacter(text[end]))
        ++end;
    for (qsizetype i = start; i < end; ++i) {
        if (text[i].isDigit())
            return TextSpan{start, end};
    }
    return std::nullopt;
}

qsizetype timeMarkEnd(const QString& text, qsizetype clockEnd) {
    if (clockEnd >= 0 && clockEnd < text.size() && text[clockEnd] == QLatin1Char('-'))
        return clockEnd + 1;
    return clockEnd;
}
