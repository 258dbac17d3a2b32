// The format check's rule 8: the glossary's terms written another way.
#include "delivery/format_check.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// A character whose change makes a term another word: a letter, a digit, a Chinese character.
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() && !c.isSurrogate();
}

bool isLatinOrDigit(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// How many places the stretch at `at` differs from the term in, counting no further than two; the
// last place in `where`.
int differences(QStringView line, qsizetype at, const QString& term, qsizetype* where) {
    int count = 0;
    for (qsizetype k = 0; k < term.size(); ++k) {
        if (line[at + k] == term[k])
            continue;
        *where = k;
        if (++count == 2)
            break;
    }
    return count;
}

// The terms indexed by their first and second characters: a stretch one character away from a
// term has the term's first character at its start or its second one after it, so only those
// terms are compared at each place of a line.
class Glossary {
public:
    explicit Glossary(const QStringList& terms) {
        for (const QString& term : terms) {
            if (term.size() < 2 || m_known.contains(term))
                continue;
            m_known.insert(term);
            const int index = int(m_terms.size());
            m_terms.append(term);
            m_byFirst[term[0].unicode()].append(index);
            m_bySecond[term[1].unicode()].append(index);
            m_first[term[0].unicode()] = true;
            m_second[term[1].unicode()] = true;
        }
        m_lastVisit.assign(size_t(m_terms.size()), -1);
    }

    bool isEmpty() const { return m_terms.isEmpty(); }

    void findIn(QStringView line, qsizetype base, QList<CheckFinding>& findings) {
        const qsizetype n = line.size();
        m_right.assign(size_t(n), false);
        m_found.assign(size_t(n), false);
        // The terms written right first: nothing overlapping them is a term written wrong.
        forEachCandidate(line, 2 * base, [&](qsizetype at, const QString& term) {
            qsizetype where = 0;
            if (differences(line, at, term, &where) == 0)
                std::fill_n(m_right.begin() + at, term.size(), true);
        });
        const qsizetype first = findings.size();
        forEachCandidate(line, 2 * base + 1, [&](qsizetype at, const QString& term) {
            qsizetype where = 0;
            if (differences(line, at, term, &where) != 1 || !isWordCharacter(line[at + where]) ||
                !isWordCharacter(term[where]))
                return;
            const qsizetype end = at + term.size();
            for (qsizetype k = at; k < end; ++k)
                if (m_right[size_t(k)] || m_found[size_t(k)])
                    return;
            const bool wholeWords = isLatinOrDigit(term.front()) || isLatinOrDigit(term.back());
            if (wholeWords &&
                ((at > 0 && isLatinOrDigit(line[at - 1])) || (end < n && isLatinOrDigit(line[end]))))
                return;
            const QString written = line.mid(at, term.size()).toString();
            if (m_known.contains(written))
                return;
            std::fill(m_found.begin() + at, m_found.begin() + end, true);
            findings.append({CheckRule::Glossary, base + at, term.size(),
                             QStringLiteral("术语写法不一：“%1”，术语表中为“%2”").arg(written, term)});
        });
        std::sort(findings.begin() + first, findings.end(),
                  [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
    }

private:
    // Each term that may be at most one character away from the stretch at each place, once a
    // pass. A pass is told by twice its line's start (plus one for the second pass), a visit by
    // the pass plus twice the place: unique in the whole text, so nothing is cleared between lines.
    template <typename Visit> void forEachCandidate(QStringView line, qsizetype pass, Visit visit) {
        const qsizetype n = line.size();
        const auto offer = [&](qsizetype at, const QList<int>& terms) {
            const qsizetype stamp = pass + 2 * at;
            for (const int term : terms) {
                if (m_lastVisit[size_t(term)] == stamp || at + m_terms[term].size() > n)
                    continue;
                m_lastVisit[size_t(term)] = stamp;
                visit(at, m_terms[term]);
            }
        };
        // Raw pointers: this loop meets every character of the text twice.
        const char16_t* units = line.utf16();
        const char* first = m_first.data();
        const char* second = m_second.data();
        for (qsizetype at = 0; at + 1 < n; ++at) {
            if (first[units[at]])
                offer(at, m_byFirst.value(units[at]));
            if (second[units[at + 1]])
                offer(at, m_bySecond.value(units[at + 1]));
        }
    }

    QStringList m_terms;
    QSet<QString> m_known;
    QHash<char16_t, QList<int>> m_byFirst;
    QHash<char16_t, QList<int>> m_bySecond;
    std::vector<char> m_first = std::vector<char>(0x10000);  // some term begins with the character
    std::vector<char> m_second = std::vector<char>(0x10000); // … has it second
    std::vector<qsizetype> m_lastVisit;                      // per term: the visit it was last compared in
    std::vector<bool> m_right;
    std::vector<bool> m_found;
};

} // namespace

QList<CheckFinding> glossaryFindings(const CheckText& text, const QStringList& terms) {
    QList<CheckFinding> findings;
    Glossary glossary(terms);
    if (glossary.isEmpty())
        return findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        glossary.findIn(text.line(i), text.lineStart(i), findings);
    return findings;
}
