#include "delivery/format_check.h"

#include "delivery/format_check_characters.h"
#include "transcripts/text_codec.h"

#include <algorithm>

using namespace formatcheck;

QString checkRuleName(CheckRule rule) {
    switch (rule) {
    case CheckRule::SpeakerLabels:
        return QStringLiteral("说话人标签");
    case CheckRule::Marks:
        return QStringLiteral("标记格式");
    case CheckRule::TimeMarks:
        return QStringLiteral("时间标记");
    case CheckRule::Punctuation:
        return QStringLiteral("标点与空格");
    case CheckRule::Doubles:
        return QStringLiteral("重复字词");
    case CheckRule::Traditional:
        return QStringLiteral("繁体字");
    case CheckRule::Glossary:
        return QStringLiteral("术语写法");
    case CheckRule::UnclearMarks:
        break;
    }
    return QStringLiteral("听不清标记");
}

CheckText::CheckText(const QString& text)
    : m_text(QStringView(text).isValidUtf16() ? text : withLoneSurrogatesReplaced(text)) {
    const qsizetype size = m_text.size();
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_text.indexOf(QLatin1Char('\n'), start);
        const qsizetype lineEnd = end < 0 ? size : end;
        qsizetype length = lineEnd - start;
        if (length > 0 && m_text[lineEnd - 1] == QLatin1Char('\r'))
            --length;
        m_starts.append(start);
        m_lengths.append(length);
        if (end < 0)
            break;
        start = end + 1;
    }
}

QStringView CheckText::line(qsizetype line) const {
    return QStringView(m_text).mid(m_starts[line], m_lengths[line]);
}

qsizetype CheckText::lineAt(qsizetype position) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, (after - m_starts.begin()) - 1);
}

QStringList tagsOfPhrases(const QStringList& phrases) {
    QStringList tags;
    for (const QString& phrase : phrases) {
        for (qsizetype open = phrase.indexOf(QLatin1Char('[')); open >= 0;
             open = phrase.indexOf(QLatin1Char('['), open + 1)) {
            const qsizetype close = phrase.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0)
                break;
            qsizetype end = open + 1;
            while (end < close && !isBlank(phrase[end]) && phrase[end] != QLatin1Char('['))
                ++end;
            const QString tag = phrase.mid(open + 1, end - open - 1);
            if (!tag.isEmpty() && !tags.contains(tag))
                tags << tag;
        }
    }
    return tags;
}

int stretchMinutesFor(int periodicMarkMinutes) {
    return periodicMarkMinutes >= 1 ? periodicMarkMinutes : 5;
}

QList<CheckFinding> formatFindings(const CheckText& text, const CheckContext& context,
                                   const CheckRules& rules, const ConvertScript& convert) {
    QList<CheckFinding> findings;
    const auto on = [&](CheckRule rule) { return rules[size_t(rule)]; };
    if (on(CheckRule::SpeakerLabels))
        findings << speakerLabelFindings(text);
    if (on(CheckRule::Marks))
        findings << markFindings(text, context.unclearWord, context.tags);
    if (on(CheckRule::TimeMarks))
        findings << timeMarkFindings(text, context.unclearWord, context.recordingSeconds,
                                     context.stretchMinutes);
    if (on(CheckRule::Punctuation))
        findings << punctuationFindings(text);
    if (on(CheckRule::Doubles))
        findings << doubleFindings(text);
    if (on(CheckRule::Traditional))
        findings << traditionalFindings(text, convert);
    if (on(CheckRule::UnclearMarks))
        findings << unclearMarkFindings(text, context.unclearWord);
    if (on(CheckRule::Glossary))
        findings << glossaryFindings(text, context.glossary);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
    return findings;
}

QString lineOpening(QStringView line, qsizetype characters) {
    QString opening;
    qsizetype taken = 0;
    qsizetype i = 0;
    while (i < line.size() && taken < characters) {
        const char32_t character = codePointAt(line, i);
        const qsizetype units = unitsOf(character);
        opening += line[i] == QLatin1Char('\t') ? QStringView(u" ") : line.mid(i, units);
        i += units;
        ++taken;
    }
    if (i < line.size())
        opening += QStringLiteral("…");
    return opening;
}
