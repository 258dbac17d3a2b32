/*
 * Treats a phrase ending in the full-width colon as a speaker label: it is put on a line of its
 * own, read back from a paragraph's start, and picked as the next speaker from earlier labels or
 * the phrases.
 */
#include "tools/phrases.h"

#include <QRegularExpression>

namespace {

const QChar kLabelEnd(u'：');

} // namespace

bool isSpeakerLabel(const QString& phrase) {
    return phrase.endsWith(kLabelEnd);
}

QString phraseToInsert(const QString& phrase, const QString& lineBeforeCaret) {
    if (isSpeakerLabel(phrase) && !lineBeforeCaret.isEmpty())
        return QLatin1Char('\n') + phrase;
    return phrase;
}

std::optional<QString> speakerLabelAtStart(const QString& paragraph) {
    // The optional lead is a time mark such as -00:01:18-; group 1 holds the label with its colon.
    static const QRegularExpression label(
        QStringLiteral("^(?:-\\d{2,}:\\d{2}:\\d{2}-)?([^\\s：:，,。.？?！!；;、\\[\\]-]{1,10}：)"));
    const QRegularExpressionMatch match = label.match(paragraph);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString nextSpeaker(const QStringList& labels, const QStringList& phrases) {
    QStringList speakers;
    for (const QString& phrase : phrases)
        if (isSpeakerLabel(phrase))
            speakers << phrase;
    if (labels.isEmpty())
        return speakers.value(0);
    const QString current = labels.last();
    // Walks back past repeats of the current speaker: for labels A, B, A, A it returns B.
    for (qsizetype i = labels.size() - 2; i >= 0; --i)
        if (labels[i] != current)
            return labels[i];
    // When the current label is not among the phrases, at is -1, so the search starts at the first
    // one.
    const qsizetype at = speakers.indexOf(current);
    for (qsizetype step = 1; step <= speakers.size(); ++step) {
        const QString candidate = speakers[(at + step) % speakers.size()];
        if (candidate != current)
            return candidate;
    }
    return {};
}
