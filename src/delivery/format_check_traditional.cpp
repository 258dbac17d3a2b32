// The format check's rule 6: traditional characters in a simplified text.
#include "delivery/format_check.h"

#include "delivery/format_check_characters.h"

#include <QHash>

#include <vector>

using namespace formatcheck;

// Reports only when a text is mostly simplified: each distinct Han character is classed once by
// converting the whole set each way, then the lines holding traditional ones are converted as
// wholes.
QList<CheckFinding> traditionalFindings(const CheckText& text, const ConvertScript& convert) {
    // An empty converter gives no findings.
    if (!convert)
        return {};
    const QString& whole = text.text();
    // How often each Chinese character stands in the text.
    constexpr char32_t kCounted = 0x40000;
    // counts is indexed by code point; characters at or above kCounted are not counted.
    std::vector<quint32> counts(kCounted, 0);
    QString distinct;
    const char16_t* units = QStringView(whole).utf16();
    const qsizetype size = whole.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        if (unit < 0x2E80) {
            ++i; // no Chinese character below
            continue;
        }
        // Units in U+4E00 to U+9FFF stand alone, so the surrogate-aware read is only needed
        // outside that range.
        const char32_t character = unit >= 0x4E00 && unit <= 0x9FFF ? char32_t(unit) : codePointAt(whole, i);
        // The first occurrence adds the character and a newline, so one convert call per direction
        // classes them all.
        if (character < kCounted && isHan(character) && counts[character]++ == 0) {
            distinct += QString::fromUcs4(&character, 1);
            distinct += QLatin1Char('\n');
        }
        i += unitsOf(character);
    }
    if (distinct.isEmpty())
        return {};
    // The trailing newline leaves an empty last entry, which the loop below skips via i + 1.
    const QStringList originals = distinct.split(QLatin1Char('\n'));
    const QStringList simplified = convert(distinct, ScriptConversion::ToSimplified).split(QLatin1Char('\n'));
    const QStringList traditional =
        convert(distinct, ScriptConversion::ToTraditional).split(QLatin1Char('\n'));
    // If a conversion changes the number of lines the entries no longer line up, so nothing is
    // reported.
    if (simplified.size() != originals.size() || traditional.size() != originals.size())
        return {};
    QHash<char32_t, QString> simplifiedOf; // the traditional characters, and what they become alone
    std::vector<bool> isTraditional(kCounted, false);
    quint64 traditionalCount = 0, simplifiedCount = 0;
    for (qsizetype i = 0; i + 1 < originals.size(); ++i) {
        const char32_t character = codePointAt(originals[i], 0);
        // Changed by simplifying means traditional; otherwise changed by the opposite conversion
        // means simplified-only; characters both leave alone count as neither.
        if (simplified[i] != originals[i]) {
            simplifiedOf.insert(character, simplified[i]);
            isTraditional[character] = true;
            traditionalCount += counts[character];
        } else if (traditional[i] != originals[i]) {
            simplifiedCount += counts[character];
        }
    }
    // For example, 10 traditional uses against 200 simplified-only ones are reported; 150 against
    // 100 reads as a traditional text and nothing is.
    if (traditionalCount == 0 || simplifiedCount <= traditionalCount)
        return {};
    // The lines that hold one, converted in their words: 著 stays in 著名.
    QList<qsizetype> lines;
    QString joined;
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        if (unit < 0x2E80) {
            ++i;
            continue;
        }
        const char32_t character = codePointAt(whole, i);
        if (character < kCounted && isTraditional[character]) {
            // The line, once; the search goes on after it.
            const qsizetype line = text.lineAt(i);
            lines << line;
            joined += text.line(line);
            joined += QLatin1Char('\n');
            // Jumping to the next line's start makes each line appear once in lines and joined.
            i = line + 1 < text.lineCount() ? text.lineStart(line + 1) : size;
            continue;
        }
        i += unitsOf(character);
    }
    const QStringList converted = convert(joined, ScriptConversion::ToSimplified).split(QLatin1Char('\n'));
    QList<CheckFinding> findings;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringView line = text.line(lines[l]);
        const QString inWords = converted.value(l);
        // When the converted line keeps its length, positions line up and each differing Han
        // character is traditional here; otherwise the per-character map decides.
        const bool sameLength = inWords.size() == line.size();
        qsizetype first = -1;
        QStringList pairs;
        for (qsizetype k = 0; k < line.size();) {
            const char32_t character = codePointAt(line, k);
            const qsizetype units = unitsOf(character);
            const auto alone = simplifiedOf.constFind(character);
            const bool traditionalHere =
                sameLength ? isHan(character) && line.mid(k, units) != QStringView(inWords).mid(k, units)
                           : alone != simplifiedOf.constEnd();
            if (traditionalHere) {
                const QString simple = sameLength ? inWords.mid(k, units) : *alone;
                const QString pair = line.mid(k, units).toString() + QStringLiteral("→") + simple;
                if (first < 0)
                    first = k;
                if (!pairs.contains(pair))
                    pairs << pair;
            }
            k += units;
        }
        if (first < 0)
            continue;
        // A finding names at most five distinct pairs, with an ellipsis for more, and marks only
        // the first traditional character of the line.
        constexpr qsizetype kNamed = 5;
        QString named = QStringList(pairs.mid(0, kNamed)).join(QStringLiteral("、"));
        if (pairs.size() > kNamed)
            named += QStringLiteral("…");
        findings.append({CheckRule::Traditional, text.lineStart(lines[l]) + first,
                         unitsOf(codePointAt(line, first)), QStringLiteral("繁体字：%1").arg(named)});
    }
    return findings;
}
