// The format check's rule 4: punctuation, spaces and blank lines, and their fixes.
#include "delivery/format_check.h"

#include "delivery/format_check_characters.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

using namespace formatcheck;

namespace {

// The two lists run in parallel: a half-width mark's index in kHalfWidthMarks picks its full-width
// form, so both must keep the same order and length.
const QString kHalfWidthMarks = QStringLiteral(",.?!:;()");
const QString kFullWidthMarks = QStringLiteral("，。？！：；（）");
const QString kEllipsis = QStringLiteral("……");

// An ASCII character that the punctuation rule looks at: a half-width mark or a blank.
bool isInterestingAscii(char16_t unit) {
    switch (unit) {
    case u',':
    case u'.':
    case u'?':
    case u'!':
    case u':':
    case u';':
    case u'(':
    case u')':
    case u' ':
    case u'\t':
        return true;
    default:
        return false;
    }
}

// Each fix keeps its message, so punctuationFixes and punctuationFindings read one list built by
// one pass.
struct Fixing {
    TextFix fix;
    QString what;
};

// A group of half-width marks in a line, the blanks around it, and whether it becomes full width.
struct MarkGroup {
    qsizetype start = 0, end = 0;    // the marks
    qsizetype before = 0, after = 0; // with the blanks around them
    bool convert = false;
};

// A run of full stops may mix '.' and '。'; either counts toward its length.
bool isFullStopRun(QChar character) {
    return character == QLatin1Char('.') || character == QChar(u'。');
}

// Pieces keep the line's order; groups are decided only after the loop, once parentheses across
// groups are paired, and are then emitted with the blanks around them.
void punctuationOfLine(QStringView line, qsizetype base, QList<Fixing>& fixings) {
    const qsizetype n = line.size();
    // In order of the line: the fixes found at once, and the groups of marks, decided once their
    // parentheses are paired.
    struct Piece {
        Fixing fixing;
        qsizetype group = -1;
    };
    QVarLengthArray<Piece, 8> pieces;
    QVarLengthArray<MarkGroup, 8> groups;
    QVarLengthArray<qsizetype, 4> openParentheses;
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> pairs;
    const char16_t* units = line.utf16();
    qsizetype i = 0;
    while (i < n) {
        // Only the half-width marks, blanks and "。" begin anything here; a mark between two
        // digits (12:30 and every time mark) stays as it is.
        const char16_t unit = units[i];
        // Outside ASCII only U+3000, the ideographic space, and U+3002, "。", are looked at.
        const bool interesting = unit > 0x7F ? unit == 0x3000 || unit == 0x3002 : isInterestingAscii(unit);
        // Blanks are never exempt here, so "1 2" still goes through the blank check.
        const bool betweenDigits = i > 0 && i + 1 < n && units[i - 1] >= u'0' && units[i - 1] <= u'9' &&
                                   units[i + 1] >= u'0' && units[i + 1] <= u'9' && unit != u' ' &&
                                   unit != u'\t';
        if (!interesting || betweenDigits) {
            ++i;
            continue;
        }
        const QChar character = line[i];
        if (isFullStopRun(character)) {
            qsizetype j = i;
            bool fullWidth = false;
            while (j < n && isFullStopRun(line[j])) {
                fullWidth = fullWidth || line[j] != QLatin1Char('.');
                ++j;
            }
            // Three or more, such as "..." next to a Han character or any run holding a '。',
            // become one ellipsis; a plain "..." between Latin letters stays. Either way the whole
            // run is skipped.
            if (j - i >= 3) {
                if (fullWidth || isHan(codePointBefore(line, i)) || isHan(codePointAt(line, j))) {
                    const QStringView run = line.mid(i, j - i);
                    pieces.append({{{base + i, j - i, kEllipsis},
                                    QStringLiteral("“%1”应为省略号“……”").arg(quoted(run))},
                                   -1});
                }
                i = j;
                continue;
            }
            // "..", "。" and "。。" stay (the last is a double); a single "." is a mark below.
            if (j - i == 2 || character != QLatin1Char('.')) {
                i = j;
                continue;
            }
        }
        // The group stops before a "..", leaving that run to the full-stop branch on a later step.
        if (kHalfWidthMarks.contains(character)) {
            qsizetype j = i;
            while (j < n && kHalfWidthMarks.contains(line[j]) &&
                   !(line[j] == QLatin1Char('.') && j + 1 < n && line[j + 1] == QLatin1Char('.')))
                ++j;
            // Keeps at least one mark in the group so the scan always advances.
            if (j == i)
                j = i + 1;
            MarkGroup group{i, j, i, j, false};
            // before and after widen the group over neighbouring blanks; the characters just
            // beyond them are the ones tested for Han.
            while (group.before > 0 && isBlank(line[group.before - 1]))
                --group.before;
            while (group.after < n && isBlank(line[group.after]))
                ++group.after;
            const char32_t previous = codePointBefore(line, group.before);
            const char32_t next = codePointAt(line, group.after);
            const bool single = j - i == 1;
            if (single && i > 0 && j < n && isDigit(line[i - 1]) && isDigit(line[j]))
                group.convert = false; // 3.5, 12:30, 1,000
            else if (single && character == QLatin1Char('.'))
                group.convert = isHan(previous); // a full stop after Chinese; "Mr.王" stays
            else
                group.convert = isHan(previous) || isHan(next);
            // Blanks at the line's start are its indent.
            if (group.before == 0)
                group.before = i;
            // A '(' is pushed with this group's index and a later ')' pairs with the last one
            // pushed, in this or a later group; a ')' with nothing open is not paired.
            const qsizetype index = qsizetype(groups.size());
            for (qsizetype k = i; k < j; ++k) {
                if (line[k] == QLatin1Char('('))
                    openParentheses.append(index);
                else if (line[k] == QLatin1Char(')') && !openParentheses.isEmpty()) {
                    pairs.append({openParentheses.last(), index});
                    openParentheses.removeLast();
                }
            }
            groups.append(group);
            pieces.append({{}, index});
            // A converted group swallows its trailing blanks, so they are not checked again as a
            // blank run.
            i = group.convert ? group.after : j;
            continue;
        }
        if (isBlank(character)) {
            qsizetype j = i;
            while (j < n && isBlank(line[j]))
                ++j;
            // A blank run goes only when both sides are Chinese text; at the line's start it is
            // indent and stays.
            if (i > 0 && j < n && isChineseText(codePointBefore(line, i)) &&
                isChineseText(codePointAt(line, j)))
                pieces.append({{{base + i, j - i, QString()}, QStringLiteral("汉字之间多了空格")}, -1});
            i = j;
            continue;
        }
        ++i;
    }
    // A pair of parentheses is full width on both sides or on neither: "(1)第一点" → "（1）第一点".
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [open, close] : pairs) {
            if (groups[open].convert != groups[close].convert) {
                groups[open].convert = groups[close].convert = true;
                changed = true;
            }
        }
    }
    // Blanks between two groups go with the first.
    qsizetype done = 0;
    for (const Piece& piece : pieces) {
        if (piece.group < 0) {
            fixings.append(piece.fixing);
            done = piece.fixing.fix.start - base + piece.fixing.fix.length;
            continue;
        }
        const MarkGroup& group = groups[piece.group];
        if (!group.convert)
            continue;
        QString full;
        for (qsizetype k = group.start; k < group.end; ++k)
            full += kFullWidthMarks[kHalfWidthMarks.indexOf(line[k])];
        const QStringView half = line.mid(group.start, group.end - group.start);
        // In "好 , 是" the group is ',' with before 1 and after 4, so " , " is replaced by "，".
        const qsizetype from = std::max(group.before, done);
        fixings.append({{base + from, group.after - from, full},
                        QStringLiteral("半角标点“%1”应为“%2”").arg(half.toString(), full)});
        done = group.after;
    }
}

// An empty line counts as blank.
bool isBlankLine(QStringView line) {
    for (const QChar character : line)
        if (!character.isSpace())
            return false;
    return true;
}

// Blank-line runs are found across lines, the rest line by line; the list is then sorted by start,
// keeping the order of equal starts, as withFixes needs.
QList<Fixing> punctuationFixings(const CheckText& text) {
    QList<Fixing> fixings;
    qsizetype blankRun = 0;
    const qsizetype lines = text.lineCount();
    const auto endRun = [&](qsizetype next) {
        // The lines next - blankRun … next - 1 are blank: all but the first go.
        if (blankRun >= 2) {
            const qsizetype first = next - blankRun;
            qsizetype from = text.lineStart(first + 1);
            qsizetype to = next < lines ? text.lineStart(next) : text.text().size();
            // At the text's end there is no next line, so the deletion starts after the first
            // blank line's content and the line breaks after it go too.
            if (next >= lines)
                from = text.lineStart(first) + text.line(first).size();
            fixings.append(
                {{from, to - from, QString()}, QStringLiteral("连续 %1 个空行，只需一个").arg(blankRun)});
        }
        blankRun = 0;
    };
    for (qsizetype i = 0; i < lines; ++i) {
        const QStringView line = text.line(i);
        if (isBlankLine(line)) {
            ++blankRun;
            continue;
        }
        endRun(i);
        punctuationOfLine(line, text.lineStart(i), fixings);
    }
    endRun(lines);
    std::stable_sort(fixings.begin(), fixings.end(),
                     [](const Fixing& a, const Fixing& b) { return a.fix.start < b.fix.start; });
    return fixings;
}

} // namespace

// Each call reruns the whole check; the fixes come sorted by start.
QList<TextFix> punctuationFixes(const CheckText& text) {
    QList<TextFix> fixes;
    for (const Fixing& fixing : punctuationFixings(text))
        fixes << fixing.fix;
    return fixes;
}

QList<CheckFinding> punctuationFindings(const CheckText& text) {
    QList<CheckFinding> findings;
    for (const Fixing& fixing : punctuationFixings(text))
        findings.append({CheckRule::Punctuation, fixing.fix.start, fixing.fix.length, fixing.what});
    return findings;
}

// Expects fixes sorted by start and not overlapping: text between them is copied and each fix's
// span is replaced by its replacement.
QString withFixes(const QString& text, const QList<TextFix>& fixes) {
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    for (const TextFix& fix : fixes) {
        result += QStringView(text).mid(done, fix.start - done);
        result += fix.replacement;
        done = fix.start + fix.length;
    }
    result += QStringView(text).mid(done);
    return result;
}
