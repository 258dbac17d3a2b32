// The format check's rule 1: speaker labels.
#include "delivery/format_check.h"

#include "delivery/format_check_clocks.h"
#include "tools/phrases.h"

#include <QHash>

#include <algorithm>
#include <optional>

using namespace formatcheck;

namespace {

// Whether a label seldom used is another spelling of one used often.
bool spelledAlike(const QString& seldom, const QString& often) {
    if (seldom.compare(often, Qt::CaseInsensitive) == 0)
        return true;
    const QString& shorter = seldom.size() < often.size() ? seldom : often;
    const QString& longer = seldom.size() < often.size() ? often : seldom;
    if (longer.startsWith(shorter))
        return true; // 主持 / 主持人
    if (shorter.size() < 2)
        return false; // 问 and 答, A and B are two speakers
    if (longer.size() == shorter.size()) {
        qsizetype differing = 0;
        for (qsizetype i = 0; i < shorter.size(); ++i)
            differing += shorter[i] != longer[i] ? 1 : 0;
        return differing == 1;
    }
    if (longer.size() == shorter.size() + 1) {
        qsizetype i = 0;
        while (i < shorter.size() && shorter[i] == longer[i])
            ++i;
        return QStringView(shorter).mid(i) == QStringView(longer).mid(i + 1);
    }
    return false;
}

} // namespace

QList<CheckFinding> speakerLabelFindings(const CheckText& text) {
    struct Use {
        qsizetype start = 0; // of the label in the text
        qsizetype name = 0;  // in names
    };
    QList<Use> uses;
    QList<qsizetype> unlabelled; // where the words of such a paragraph start, in the text
    QStringList names;
    QList<int> counts;               // of each name
    QHash<QString, qsizetype> known; // the text up to a "：": its name's place, or -1 for no label
    qsizetype paragraphs = 0;
    for (qsizetype i = 0; i < text.lineCount(); ++i) {
        const QStringView line = text.line(i);
        const qsizetype words = wordsStart(line);
        if (words == line.size())
            continue;
        ++paragraphs;
        // The label where the words begin, as the export's names take it: its "：" is the line's
        // first and stands within its first ten characters (twenty UTF-16 units).
        qsizetype name = -1;
        if (const qsizetype colon = line.mid(words, 21).indexOf(QChar(u'：')); colon >= 1) {
            const QString head = line.mid(words, colon + 1).toString();
            auto found = known.constFind(head);
            if (found == known.constEnd()) {
                // Each label is looked at once.
                const std::optional<QString> label = speakerLabelAtStart(head);
                qsizetype place = -1;
                if (label && label->size() == head.size()) {
                    place = names.size();
                    names << head.chopped(1);
                    counts << 0;
                }
                found = known.insert(head, place);
            }
            name = *found;
        }
        if (name >= 0) {
            ++counts[name];
            uses.append({text.lineStart(i) + words, name});
        } else {
            unlabelled << text.lineStart(i) + words;
        }
    }
    QList<CheckFinding> findings;
    if (paragraphs >= 3 && uses.size() * 2 > paragraphs) {
        const QString what =
            QStringLiteral("段落没有说话人标签（全文 %1 段中 %2 段有）").arg(paragraphs).arg(uses.size());
        for (const qsizetype start : unlabelled)
            findings.append({CheckRule::SpeakerLabels, start, 0, what});
    }
    constexpr int kOften = 3;
    QList<qsizetype> spelledAs(names.size(), -1);
    for (qsizetype seldom = 0; seldom < names.size(); ++seldom) {
        if (counts[seldom] >= kOften)
            continue;
        for (qsizetype often = 0; often < names.size(); ++often)
            if (counts[often] >= kOften && spelledAlike(names[seldom], names[often]) &&
                (spelledAs[seldom] < 0 || counts[often] > counts[spelledAs[seldom]]))
                spelledAs[seldom] = often;
    }
    for (const Use& use : uses) {
        const qsizetype often = spelledAs[use.name];
        if (often < 0)
            continue;
        findings.append({CheckRule::SpeakerLabels, use.start, names[use.name].size(),
                         QStringLiteral("说话人标签“%1”只出现 %2 次，其他段落用“%3”")
                             .arg(names[use.name], QString::number(counts[use.name]), names[often])});
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
    return findings;
}
