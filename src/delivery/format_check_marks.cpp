// The format check's rule 2: the form of marks and brackets.
#include "delivery/format_check.h"

#include "delivery/format_check_characters.h"
#include "delivery/format_check_clocks.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

using namespace formatcheck;

namespace {

bool isOpening(QChar character) {
    return character == QLatin1Char('[') || character == QChar(u'【') || character == QChar(u'［');
}
bool isClosing(QChar character) {
    return character == QLatin1Char(']') || character == QChar(u'】') || character == QChar(u'］');
}
// Only meaningful for a character isOpening accepted: anything other than '[' and 【 maps to ］.
QChar closingOf(QChar opening) {
    if (opening == QLatin1Char('['))
        return QLatin1Char(']');
    return opening == QChar(u'【') ? QChar(u'】') : QChar(u'］');
}

// Whether the rest of an unclear mark after its word is " hh:mm:ss".
bool isUnclearTime(QStringView rest) {
    // The size check guards rest[0]; after the single leading space, clockSeconds must yield a
    // value for the span from index 1 to the end of rest.
    return rest.size() > 1 && rest[0] == QLatin1Char(' ') && clockSeconds(rest, 1, rest.size()).has_value();
}

// Settings shared by every line; allowed is only a display list for messages, built once in
// markFindings.
struct MarkRules {
    QString unclearWord;
    QStringList tags;
    QString allowed; // "听不清、笑声"
};

// Called only for a pair whose closing bracket matched its opening; open and close are line
// indices of the two brackets and base turns them into text positions. The word is the inner text
// up to its first blank, so in "[WORD 00:01:23]" it is WORD and the rest is " 00:01:23".
void bracketFinding(QStringView line, qsizetype base, QChar opening, qsizetype open, qsizetype close,
                    const MarkRules& rules, QList<CheckFinding>& findings) {
    const QStringView inner = line.mid(open + 1, close - open - 1);
    qsizetype wordEnd = 0;
    while (wordEnd < inner.size() && !isBlank(inner[wordEnd]))
        ++wordEnd;
    const QStringView word = inner.left(wordEnd);
    const QStringView mark = line.mid(open, close + 1 - open);
    const auto find = [&](const QString& what) {
        findings.append({CheckRule::Marks, base + open, close + 1 - open, what});
    };
    const bool tagged = word == rules.unclearWord || rules.tags.contains(word);
    // Full-width brackets are flagged only when they hold a known mark; other text in them is left
    // alone.
    if (opening != QLatin1Char('[')) {
        if (tagged)
            find(QStringLiteral("标记“%1”应使用半角方括号 [ ]").arg(quoted(mark)));
        return;
    }
    // The unclear word needs a time after it: a rest of only blanks gives one message, a rest that
    // isUnclearTime rejects gives another.
    if (word == rules.unclearWord) {
        const QStringView rest = inner.mid(wordEnd);
        if (rest.trimmed().isEmpty())
            find(QStringLiteral("标记“%1”缺少时间，应为 [%2 hh:mm:ss]").arg(quoted(mark), rules.unclearWord));
        else if (!isUnclearTime(rest))
            find(QStringLiteral("标记“%1”的时间不是 hh:mm:ss").arg(quoted(mark)));
        return;
    }
    // A half-width bracket with any other word is reported, naming the allowed marks.
    if (!tagged)
        find(QStringLiteral("标记“%1”不在允许的标记中（%2）").arg(quoted(mark), rules.allowed));
}

// One pass over the line with a stack of open brackets; dash-led runs and bare clocks are consumed
// whole so their digits are not read again. Brackets never span lines: whatever is still open at
// the end is reported.
void marksOfLine(QStringView line, qsizetype base, const MarkRules& rules, QList<CheckFinding>& findings) {
    struct Open {
        QChar bracket;
        qsizetype at;
    };
    QVarLengthArray<Open, 4> open;
    const qsizetype n = line.size();
    const char16_t* units = line.utf16();
    qsizetype i = 0;
    while (i < n) {
        // Only ASCII and the full-width brackets begin anything here.
        if (units[i] > 0x7F && units[i] != u'【' && units[i] != u'】' && units[i] != u'［' &&
            units[i] != u'］') {
            ++i;
            continue;
        }
        const QChar character = line[i];
        if (isOpening(character)) {
            open.append({character, i});
        } else if (isClosing(character)) {
            if (open.isEmpty()) {
                findings.append({CheckRule::Marks, base + i, 1,
                                 QStringLiteral("右括号“%1”前面没有对应的左括号").arg(character)});
            } else {
                // The popped bracket is gone even on a mismatch, so "[x】" gives one finding
                // covering both and the scan goes on with the next outer bracket.
                const Open opening = open.last();
                open.removeLast();
                if (closingOf(opening.bracket) != character)
                    findings.append(
                        {CheckRule::Marks, base + opening.at, i + 1 - opening.at,
                         QStringLiteral("括号“%1”和“%2”不配对").arg(opening.bracket).arg(character)});
                else
                    bracketFinding(line, base, opening.bracket, opening.at, i, rules, findings);
            }
        } else if (character == QLatin1Char('-') && i + 1 < n && isDigit(line[i + 1]) &&
                   !(i > 0 && isDigitOrColon(line[i - 1]))) {
            // A time mark, or something meant as one: "-1:23-", "-00:01:23" without its end.
            const qsizetype end = clockRunEnd(line, i + 1);
            // The dash only counts when not right after a digit or colon, so a closing dash does
            // not start a new mark. Without a closing dash, closed is false and any run with one
            // or two colons is reported.
            const QStringView run = line.mid(i + 1, end - i - 1);
            const qsizetype colons = run.count(QLatin1Char(':'));
            const bool closed = end < n && line[end] == QLatin1Char('-');
            if (colons >= 1 && colons <= 2 && !(closed && clockSeconds(line, i + 1, end))) {
                const qsizetype length = end - i + (closed ? 1 : 0);
                findings.append({CheckRule::Marks, base + i, length,
                                 QStringLiteral("时间标记“%1”的格式不对，应为 -hh:mm:ss-")
                                     .arg(line.mid(i, length).toString())});
            }
            // The max keeps the scan moving even if the run is empty, and a closing dash is
            // stepped over so it cannot open another mark.
            i = std::max(end, i + 1) + (closed ? 1 : 0);
            continue;
        } else if (isDigit(character) && open.isEmpty() &&
                   !(i > 0 && (isDigitOrColon(line[i - 1]) || line[i - 1] == QLatin1Char('-')))) {
            // hh:mm:ss without the dashes of a time mark; 12:30 is a time of day.
            const qsizetype end = clockRunEnd(line, i);
            // Only bare runs with exactly two colons count, and only outside brackets, since open
            // must be empty.
            if (line.mid(i, end - i).count(QLatin1Char(':')) == 2) {
                const bool dashAfter = end < n && line[end] == QLatin1Char('-');
                const qsizetype length = end - i + (dashAfter ? 1 : 0);
                const QString clock = line.mid(i, length).toString();
                findings.append(
                    {CheckRule::Marks, base + i, length,
                     dashAfter ? QStringLiteral("时间标记“%1”的格式不对，应为 -hh:mm:ss-").arg(clock)
                               : QStringLiteral("时间“%1”前后缺少“-”，时间标记应为 -hh:mm:ss-").arg(clock)});
            }
            i = end;
            continue;
        }
        ++i;
    }
    for (const Open& opening : open)
        findings.append({CheckRule::Marks, base + opening.at, 1,
                         QStringLiteral("左括号“%1”没有闭合").arg(opening.bracket)});
}

} // namespace

// Each line is checked on its own, so findings come in line order; within a line, in scan order
// with unclosed brackets last.
QList<CheckFinding> markFindings(const CheckText& text, const QString& unclearWord, const QStringList& tags) {
    MarkRules rules{unclearWord, tags, {}};
    QStringList allowed{unclearWord};
    for (const QString& tag : tags)
        if (!allowed.contains(tag))
            allowed << tag;
    // The unclear word comes first and repeated tags are dropped: word U with tags A, U, B lists
    // U、A、B.
    rules.allowed = allowed.join(QStringLiteral("、"));
    QList<CheckFinding> findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        marksOfLine(text.line(i), text.lineStart(i), rules, findings);
    return findings;
}
