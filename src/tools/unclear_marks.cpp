#include "tools/unclear_marks.h"

#include "playback/clock_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

QRegularExpression markPattern(const QString& word) {
    return QRegularExpression(
        QStringLiteral("\\[%1 (\\d{2,}):([0-5]\\d):([0-5]\\d)\\]").arg(QRegularExpression::escape(word)));
}

// QRegularExpression refuses a whole text with a lone surrogate in it: such code units are
// matched as U+FFFD, which keeps every position.
QString matchable(const QString& text) {
    QString plain = text;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar unit = plain[i];
        if (unit.isHighSurrogate() && i + 1 < plain.size() && plain[i + 1].isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            plain[i] = QChar::ReplacementCharacter;
    }
    return plain;
}

} // namespace

QString unclearMark(const QString& word, double position) {
    const double seconds = std::max(0.0, position - kUnclearLeadSeconds);
    return QStringLiteral("[%1 %2]").arg(word, widenedClockText(playerTimeText(seconds)));
}

QList<UnclearMark> unclearMarksIn(const QString& text, const QString& word) {
    QList<UnclearMark> marks;
    if (word.isEmpty() || !text.contains(QLatin1Char('[')))
        return marks;
    const QRegularExpression pattern = markPattern(word);
    auto matches = pattern.globalMatch(matchable(text));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Counted wide: a mark typed with a huge hour must not wrap round into an earlier time.
        const qint64 seconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 +
                               match.captured(3).toLongLong();
        marks.append({match.capturedStart(), match.capturedLength(),
                      int(std::min<qint64>(seconds, std::numeric_limits<int>::max()))});
    }
    return marks;
}

qsizetype countUnclearMarks(const QString& text, const QString& word) {
    // Most texts hold no mark at all: a plain search answers them without a pattern.
    if (word.isEmpty() || !text.contains(QLatin1Char('[') + word))
        return 0;
    return unclearMarksIn(text, word).size();
}

std::optional<UnclearMark> nextUnclearMark(const QString& text, const QString& word, qsizetype from) {
    for (const UnclearMark& mark : unclearMarksIn(text, word))
        if (mark.start >= from)
            return mark;
    return std::nullopt;
}

std::optional<UnclearMark> previousUnclearMark(const QString& text, const QString& word, qsizetype before) {
    const QList<UnclearMark> marks = unclearMarksIn(text, word);
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
        if (mark->start + mark->length <= before)
            return *mark;
    return std::nullopt;
}

std::optional<UnclearMark> unclearMarkAt(const QString& text, const QString& word, qsizetype position) {
    // A position between two marks that touch belongs to the one that starts there.
    std::optional<UnclearMark> ending;
    for (const UnclearMark& mark : unclearMarksIn(text, word)) {
        if (position >= mark.start && position < mark.start + mark.length)
            return mark;
        if (position == mark.start + mark.length)
            ending = mark;
    }
    return ending;
}

QString unclearCountNote(qsizetype count) {
    return count > 0 ? QStringLiteral("听不清：%1 处").arg(count) : QString();
}
