// The format check's rule 1: speaker labels.
#include "delivery/format_check.h"

#include "delivery/format_check_clocks.h"
#include "tools/phrases.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <unordered_map>

using namespace formatcheck;

namespace {

// A label as a lookup compares it, its units held as views of the label, never copied: the units
// before one left out or changed, then the units after it; a changed unit stands as a mark that
// no label holds (a label ends before its "："), so that two labels of one length that differ in
// that unit alone are one spelling.
struct Spelling {
    QStringView before;
    QStringView after;
    bool changed = false;

    static Spelling whole(QStringView label) { return {label, {}, false}; }
    static Spelling without(QStringView label, qsizetype at) {
        return {label.left(at), label.mid(at + 1), false};
    }
    static Spelling changedAt(QStringView label, qsizetype at) {
        return {label.left(at), label.mid(at + 1), true};
    }

    qsizetype size() const { return before.size() + (changed ? 1 : 0) + after.size(); }
    char16_t unitAt(qsizetype at) const {
        if (at < before.size())
            return before[at].unicode();
        if (changed && at == before.size())
            return u'：';
        return after[at - before.size() - (changed ? 1 : 0)].unicode();
    }
    bool operator==(const Spelling& other) const {
        if (size() != other.size())
            return false;
        for (qsizetype at = 0; at < size(); ++at)
            if (unitAt(at) != other.unitAt(at))
                return false;
        return true;
    }
};

// FNV-1a over the units: short labels, hashed by the hundred thousand.
struct SpellingHash {
    size_t operator()(const Spelling& spelling) const {
        quint64 hash = 0xcbf29ce484222325;
        const auto take = [&](char16_t unit) { hash = (hash ^ unit) * 0x100000001b3; };
        for (const QChar unit : spelling.before)
            take(unit.unicode());
        if (spelling.changed)
            take(u'：');
        for (const QChar unit : spelling.after)
            take(unit.unicode());
        return size_t(hash ^ (hash >> 32));
    }
};

// The labels used often, looked up by the ways that one used seldom can be another spelling of
// one: the same in another case (Latin letters), a suffix more or less (主持 / 主持人), and for
// labels of two characters or more, one character changed, left out or added; one-character
// labels (问 / 答, A / B) are two speakers. Each way keeps its spellings in a hash, each leading to
// the label used most of those it stands for (the first in the text where counts tie), so that a
// label costs a few lookups however many labels the text holds. The labels must outlive it.
class OftenLabels {
public:
    OftenLabels(const QStringList& names, const QList<int>& counts, int often)
        : m_counts(counts) {
        for (qsizetype name = 0; name < names.size(); ++name) {
            if (counts[name] < often)
                continue;
            const QStringView label = names[name];
            keep(m_folded, folded(label), name);
            keep(m_whole, Spelling::whole(label), name);
            for (qsizetype i = 1; i < label.size(); ++i)
                keep(m_starts, Spelling::whole(label.left(i)), name);
            if (label.size() >= 2)
                for (qsizetype i = 0; i < label.size(); ++i)
                    keep(m_changed, Spelling::changedAt(label, i), name);
            if (label.size() >= 3)
                for (qsizetype i = 0; i < label.size(); ++i)
                    keep(m_shortened, Spelling::without(label, i), name);
        }
    }

    bool isEmpty() const { return m_whole.empty(); }

    // The label used often that this one is another spelling of; -1 for none.
    qsizetype spellingOf(QStringView label) const {
        qsizetype best = find(m_folded, folded(label), -1);
        best = find(m_starts, Spelling::whole(label), best); // a suffix less
        for (qsizetype i = 1; i < label.size(); ++i)
            best = find(m_whole, Spelling::whole(label.left(i)), best); // a suffix more
        if (label.size() >= 2) {
            for (qsizetype i = 0; i < label.size(); ++i)
                best = find(m_changed, Spelling::changedAt(label, i), best);
            best = find(m_shortened, Spelling::whole(label), best); // one left out
        }
        if (label.size() >= 3)
            for (qsizetype i = 0; i < label.size(); ++i)
                best = find(m_whole, Spelling::without(label, i), best); // one added
        return best;
    }

private:
    // The label in one case, as QString::compare(…, Qt::CaseInsensitive) sees it: each UTF-16
    // unit folded, the low one of a surrogate pair as its character's.
    static QString folded(QStringView label) {
        QString key = label.toString();
        for (qsizetype i = 0; i < label.size(); ++i) {
            const char16_t unit = label[i].unicode();
            if (QChar::isLowSurrogate(unit) && i > 0 && label[i - 1].isHighSurrogate())
                key[i] = QChar(
                    QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(label[i - 1], label[i]))));
            else
                key[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(unit))));
        }
        return key;
    }

    // Of two labels used often, the one used most; of the same count, the first in the text.
    qsizetype better(qsizetype a, qsizetype b) const {
        if (a < 0 || b < 0)
            return std::max(a, b);
        if (m_counts[a] != m_counts[b])
            return m_counts[a] > m_counts[b] ? a : b;
        return std::min(a, b);
    }
    template <typename Keys, typename Key> void keep(Keys& keys, const Key& key, qsizetype name) {
        const auto [found, added] = keys.try_emplace(key, name);
        if (!added)
            found->second = better(found->second, name);
    }
    template <typename Keys, typename Key>
    qsizetype find(const Keys& keys, const Key& key, qsizetype best) const {
        const auto found = keys.find(key);
        return found == keys.end() ? best : better(best, found->second);
    }

    using Spellings = std::unordered_map<Spelling, qsizetype, SpellingHash>;
    const QList<int>& m_counts;
    std::unordered_map<QString, qsizetype> m_folded; // each label in one case
    Spellings m_whole;                               // each label
    Spellings m_starts;                              // each start of a label, shorter than it
    Spellings m_changed;                             // each label with one unit changed
    Spellings m_shortened;                           // each label with one unit left out
};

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
    const OftenLabels often(names, counts, kOften);
    if (!often.isEmpty())
        for (qsizetype seldom = 0; seldom < names.size(); ++seldom)
            if (counts[seldom] < kOften)
                spelledAs[seldom] = often.spellingOf(names[seldom]);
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
