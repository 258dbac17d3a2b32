// Time marks in any text (lone surrogates included) read as the subtitles read them, a pattern
// matched from the start: the greatest time is the greatest of those matches, and the last mark
// that ends by any position is the last match of the text up to there.
#include "editor/time_mark.h"
#include "fuzz_check.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace {

QList<FoundTimeMark> reference(QString text) {
    static const QRegularExpression pattern(QStringLiteral("-(\\d\\d):([0-5]\\d):([0-5]\\d)-"));
    // The pattern reads valid UTF-16 only: every surrogate stands for a character that is no part
    // of a mark, and keeps its place.
    for (QChar& c : text)
        if (c.isSurrogate())
            c = QChar::ReplacementCharacter;
    QList<FoundTimeMark> marks;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        marks << FoundTimeMark{match.capturedStart(), match.captured(1).toInt() * 3600 +
                                                          match.captured(2).toInt() * 60 +
                                                          match.captured(3).toInt()};
    }
    return marks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    QString text((size - 1) / 2, QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    const QList<FoundTimeMark> marks = reference(text);
    std::optional<int> greatest;
    for (const FoundTimeMark& mark : marks)
        greatest = std::max(greatest.value_or(0), mark.seconds);
    FUZZ_CHECK(greatestTimeMark(text) == greatest);
    // From one before the start to one past the end.
    const qsizetype end = data[0] % (text.size() + 3) - 1;
    const QList<FoundTimeMark> before = reference(text.left(std::max<qsizetype>(0, end)));
    const std::optional<FoundTimeMark> last =
        before.isEmpty() ? std::nullopt : std::optional<FoundTimeMark>(before.last());
    FUZZ_CHECK(lastTimeMark(text, end) == last);
    return 0;
}
