// The format check's rule 8: the glossary's terms written another way.
#include "delivery/format_check.h"

#include <QList>

#include <algorithm>

namespace {

// A character whose change makes a term another word: a letter, a digit, a Chinese character.
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() && !c.isSurrogate();
}

bool isLatinOrDigit(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// Where the stretch at `at` of the term's length differs from it: its position, or -1 where it
// differs nowhere or in more than one place.
qsizetype onlyDifference(QStringView line, qsizetype at, const QString& term) {
    qsizetype difference = -1;
    for (qsizetype k = 0; k < term.size(); ++k) {
        if (line[at + k] == term[k])
            continue;
        if (difference >= 0)
            return -1;
        difference = k;
    }
    return difference;
}

void glossaryOfLine(QStringView line, qsizetype base, const QStringList& terms,
                    QList<CheckFinding>& findings) {
    // The terms written right: nothing overlapping them is a term written wrong.
    QList<bool> right(line.size(), false);
    for (const QString& term : terms)
        for (qsizetype at = line.indexOf(term); at >= 0; at = line.indexOf(term, at + 1))
            for (qsizetype k = 0; k < term.size(); ++k)
                right[at + k] = true;
    QList<bool> found(line.size(), false);
    const qsizetype first = findings.size();
    for (const QString& term : terms) {
        if (term.size() < 2)
            continue;
        const bool wholeWords = isLatinOrDigit(term.front()) || isLatinOrDigit(term.back());
        for (qsizetype at = 0; at + term.size() <= line.size(); ++at) {
            const qsizetype difference = onlyDifference(line, at, term);
            if (difference < 0 || !isWordCharacter(line[at + difference]) ||
                !isWordCharacter(term[difference]))
                continue;
            const QStringView written = line.mid(at, term.size());
            bool taken = terms.contains(written.toString());
            for (qsizetype k = 0; k < term.size() && !taken; ++k)
                taken = right[at + k] || found[at + k];
            if (wholeWords && ((at > 0 && isLatinOrDigit(line[at - 1])) ||
                               (at + term.size() < line.size() && isLatinOrDigit(line[at + term.size()]))))
                taken = true;
            if (taken)
                continue;
            for (qsizetype k = 0; k < term.size(); ++k)
                found[at + k] = true;
            findings.append(
                {CheckRule::Glossary, base + at, term.size(),
                 QStringLiteral("术语写法不一：“%1”，术语表中为“%2”").arg(written.toString(), term)});
        }
    }
    std::sort(findings.begin() + first, findings.end(),
              [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
}

} // namespace

QList<CheckFinding> glossaryFindings(const CheckText& text, const QStringList& terms) {
    QList<CheckFinding> findings;
    if (terms.isEmpty())
        return findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        glossaryOfLine(text.line(i), text.lineStart(i), terms, findings);
    return findings;
}
