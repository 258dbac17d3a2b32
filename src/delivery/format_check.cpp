#include "delivery/format_check.h"

#include "playback/clock_text.h"
#include "tools/phrases.h"
#include "tools/unclear_marks.h"
#include "transcripts/text_codec.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// ---- Characters

char32_t codePointAt(QStringView text, qsizetype position) {
    if (position < 0 || position >= text.size())
        return 0;
    const QChar high = text[position];
    if (high.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[position + 1]);
    return high.unicode();
}

char32_t codePointBefore(QStringView text, qsizetype position) {
    if (position <= 0 || position > text.size())
        return 0;
    const QChar low = text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], low);
    return low.unicode();
}

qsizetype unitsOf(char32_t codePoint) {
    return codePoint > 0xFFFF ? 2 : 1;
}

bool isHan(char32_t codePoint) {
    if (codePoint < 0x2E80)
        return false;
    if (codePoint >= 0x4E00 && codePoint <= 0x9FFF)
        return true;
    return QChar::script(codePoint) == QChar::Script_Han;
}

// The punctuation Chinese text is set with: CJK symbols, the full-width forms, the ellipsis, the
// dash and the curly quotation marks.
bool isChinesePunctuation(char32_t codePoint) {
    return (codePoint >= 0x3001 && codePoint <= 0x303F) || (codePoint >= 0xFF01 && codePoint <= 0xFF65) ||
           codePoint == 0x2026 || codePoint == 0x2014 || (codePoint >= 0x2018 && codePoint <= 0x201D);
}

bool isChineseText(char32_t codePoint) {
    return isHan(codePoint) || isChinesePunctuation(codePoint);
}

bool isBlank(QChar character) {
    return character == QLatin1Char(' ') || character == QLatin1Char('\t') || character == QChar(0x3000);
}

bool isDigit(QChar character) {
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

bool isDigitOrColon(QChar character) {
    return isDigit(character) || character == QLatin1Char(':');
}

QString clockOf(int seconds) {
    return widenedClockText(playerTimeText(seconds));
}

// A piece of text as a finding quotes it: at most 20 characters.
QString quoted(QStringView text) {
    constexpr qsizetype kLongest = 20;
    if (text.size() <= kLongest)
        return text.toString();
    qsizetype cut = kLongest;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut).toString() + QStringLiteral("…");
}

// ---- Clocks and marks

// The seconds of a clock hh:mm:ss (two or more digits for the hours) that runs from `from` to
// exactly `to`; nothing when it is not one.
std::optional<int> clockSeconds(QStringView text, qsizetype from, qsizetype to) {
    // On the bare units: every time mark of a long text passes here.
    const char16_t* units = text.utf16();
    const auto digit = [units](qsizetype at) { return int(units[at]) - '0'; };
    const auto isDigitAt = [&](qsizetype at) { return digit(at) >= 0 && digit(at) <= 9; };
    qsizetype i = from;
    qint64 hours = 0;
    while (i < to && isDigitAt(i)) {
        hours = std::min<qint64>(hours * 10 + digit(i), 500'000); // within an int's seconds
        ++i;
    }
    if (i - from < 2 || to - i != 6 || units[i] != u':' || units[i + 3] != u':' || !isDigitAt(i + 1) ||
        !isDigitAt(i + 2) || !isDigitAt(i + 4) || !isDigitAt(i + 5))
        return std::nullopt;
    const int minutes = digit(i + 1) * 10 + digit(i + 2);
    const int seconds = digit(i + 4) * 10 + digit(i + 5);
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    return int(hours * 3600 + minutes * 60 + seconds);
}

// The end of the run of digits and colons that starts at `from`.
qsizetype clockRunEnd(QStringView text, qsizetype from) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    while (from < size && ((units[from] >= u'0' && units[from] <= u'9') || units[from] == u':'))
        ++from;
    return from;
}

struct TimeMark {
    qsizetype start = 0;
    qsizetype length = 0;
    int seconds = 0;
};

// The time mark -hh:mm:ss- that starts at `at`, if one does.
std::optional<TimeMark> timeMarkAt(QStringView text, qsizetype at) {
    if (at + 1 >= text.size() || text[at] != QLatin1Char('-') || !isDigit(text[at + 1]))
        return std::nullopt;
    const qsizetype end = clockRunEnd(text, at + 1);
    if (end >= text.size() || text[end] != QLatin1Char('-'))
        return std::nullopt;
    const std::optional<int> seconds = clockSeconds(text, at + 1, end);
    if (!seconds)
        return std::nullopt;
    return TimeMark{at, end + 1 - at, *seconds};
}

QList<TimeMark> timeMarksIn(QStringView text) {
    QList<TimeMark> marks;
    for (qsizetype at = text.indexOf(QLatin1Char('-')); at >= 0;
         at = text.indexOf(QLatin1Char('-'), at + 1)) {
        if (const std::optional<TimeMark> mark = timeMarkAt(text, at)) {
            marks.append(*mark);
            at = mark->start + mark->length - 1;
        }
    }
    return marks;
}

// The unclear marks "[word hh:mm:ss]" of the text, as the time-savers find them.
QList<UnclearMark> unclearMarksOf(const QString& text, const QString& word) {
    QList<UnclearMark> marks;
    if (word.isEmpty())
        return marks;
    const QString opening = QLatin1Char('[') + word + QLatin1Char(' ');
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        const qsizetype from = at + opening.size();
        const qsizetype end = clockRunEnd(text, from);
        if (end >= text.size() || text[end] != QLatin1Char(']'))
            continue;
        if (const std::optional<int> seconds = clockSeconds(text, from, end)) {
            marks.append({at, end + 1 - at, *seconds});
            at = end;
        }
    }
    return marks;
}

// Where the words of a line begin: after its blanks and time marks.
qsizetype wordsStart(QStringView line) {
    qsizetype i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
        } else if (const std::optional<TimeMark> mark = timeMarkAt(line, i)) {
            i += mark->length;
        } else {
            break;
        }
    }
    return i;
}

// ---- Speaker labels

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

// ---- Punctuation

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

bool isFullStopRun(QChar character) {
    return character == QLatin1Char('.') || character == QChar(u'。');
}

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
        const bool interesting = unit > 0x7F ? unit == 0x3000 || unit == 0x3002 : isInterestingAscii(unit);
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
        if (kHalfWidthMarks.contains(character)) {
            qsizetype j = i;
            while (j < n && kHalfWidthMarks.contains(line[j]) &&
                   !(line[j] == QLatin1Char('.') && j + 1 < n && line[j + 1] == QLatin1Char('.')))
                ++j;
            if (j == i)
                j = i + 1;
            MarkGroup group{i, j, i, j, false};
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
            i = group.convert ? group.after : j;
            continue;
        }
        if (isBlank(character)) {
            qsizetype j = i;
            while (j < n && isBlank(line[j]))
                ++j;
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
        const qsizetype from = std::max(group.before, done);
        fixings.append({{base + from, group.after - from, full},
                        QStringLiteral("半角标点“%1”应为“%2”").arg(half.toString(), full)});
        done = group.after;
    }
}

bool isBlankLine(QStringView line) {
    for (const QChar character : line)
        if (!character.isSpace())
            return false;
    return true;
}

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

// ---- Doubles

// Characters that a Chinese text hardly ever writes twice in a row, except by accident; those
// that end or begin common words (现在在, 土地地, 觉得得, 所有有, 成都都) are left out.
const QString kSingleDoubles = QStringLiteral("的了我你他她它们这那就也和被从而但又还吗呢吧着之很");
// Where one of them stands twice by nature: a word's end followed by a word's start, or a
// doubled expression.
const QStringList kNaturalDoubles{
    QStringLiteral("的的确"),   QStringLiteral("了了解"),   QStringLiteral("不了了之"),
    QStringLiteral("其他他"),   QStringLiteral("吉他他"),   QStringLiteral("和和气气"),
    QStringLiteral("和和美美"), QStringLiteral("从从容容"), QStringLiteral("着着实实")};
// Words that a speaker repeats while thinking and a typist writes twice by accident.
const QStringList kWordDoubles{
    QStringLiteral("我们"), QStringLiteral("你们"), QStringLiteral("他们"), QStringLiteral("她们"),
    QStringLiteral("这个"), QStringLiteral("那个"), QStringLiteral("然后"), QStringLiteral("因为"),
    QStringLiteral("所以"), QStringLiteral("但是"), QStringLiteral("如果"), QStringLiteral("可是"),
    QStringLiteral("还是"), QStringLiteral("而且"), QStringLiteral("或者"), QStringLiteral("这样"),
    QStringLiteral("那样"), QStringLiteral("这些"), QStringLiteral("那些"), QStringLiteral("已经"),
    QStringLiteral("可能"), QStringLiteral("应该"), QStringLiteral("其实"), QStringLiteral("的话")};
const QString kPunctuationDoubles = QStringLiteral("，、；：");

bool isNaturalDouble(QStringView line, qsizetype at) {
    const QChar character = line[at];
    for (const QString& natural : kNaturalDoubles) {
        for (qsizetype k = 0; k + 1 < natural.size(); ++k) {
            if (natural[k] != character || natural[k + 1] != character)
                continue;
            const qsizetype from = at - k;
            if (from >= 0 && line.mid(from).startsWith(natural))
                return true;
        }
    }
    return false;
}

void doublesOfLine(QStringView line, qsizetype base, QList<CheckFinding>& findings) {
    const qsizetype n = line.size();
    qsizetype i = 0;
    const char16_t* units = line.utf16();
    while (i + 1 < n) {
        // Most characters differ from the next and from the one after it.
        if (units[i] != units[i + 1] && !(i + 3 < n && units[i] == units[i + 2])) {
            ++i;
            continue;
        }
        const QChar character = line[i];
        if (i + 3 < n && line[i] == line[i + 2] && line[i + 1] == line[i + 3] && line[i] != line[i + 1] &&
            kWordDoubles.contains(line.mid(i, 2))) {
            findings.append({CheckRule::Doubles, base + i, 4,
                             QStringLiteral("重复的词：“%1”").arg(line.mid(i, 4).toString())});
            i += 4;
            continue;
        }
        if (line[i + 1] != character) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && line[j] == character)
            ++j;
        const QStringView run = line.mid(i, j - i);
        if (kPunctuationDoubles.contains(character) || (character == QChar(u'。') && j - i == 2)) {
            findings.append({CheckRule::Doubles, base + i, j - i,
                             QStringLiteral("重复的标点：“%1”").arg(run.toString())});
        } else if (kSingleDoubles.contains(character) && !isNaturalDouble(line, i)) {
            findings.append(
                {CheckRule::Doubles, base + i, j - i, QStringLiteral("重复的字：“%1”").arg(run.toString())});
        }
        i = j;
    }
}

// ---- Brackets

bool isOpening(QChar character) {
    return character == QLatin1Char('[') || character == QChar(u'【') || character == QChar(u'［');
}
bool isClosing(QChar character) {
    return character == QLatin1Char(']') || character == QChar(u'】') || character == QChar(u'］');
}
QChar closingOf(QChar opening) {
    if (opening == QLatin1Char('['))
        return QLatin1Char(']');
    return opening == QChar(u'【') ? QChar(u'】') : QChar(u'］');
}

// Whether the rest of an unclear mark after its word is " hh:mm:ss".
bool isUnclearTime(QStringView rest) {
    return rest.size() > 1 && rest[0] == QLatin1Char(' ') && clockSeconds(rest, 1, rest.size()).has_value();
}

struct MarkRules {
    QString unclearWord;
    QStringList tags;
    QString allowed; // "听不清、笑声"
};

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
    if (opening != QLatin1Char('[')) {
        if (tagged)
            find(QStringLiteral("标记“%1”应使用半角方括号 [ ]").arg(quoted(mark)));
        return;
    }
    if (word == rules.unclearWord) {
        const QStringView rest = inner.mid(wordEnd);
        if (rest.trimmed().isEmpty())
            find(QStringLiteral("标记“%1”缺少时间，应为 [%2 hh:mm:ss]").arg(quoted(mark), rules.unclearWord));
        else if (!isUnclearTime(rest))
            find(QStringLiteral("标记“%1”的时间不是 hh:mm:ss").arg(quoted(mark)));
        return;
    }
    if (!tagged)
        find(QStringLiteral("标记“%1”不在允许的标记中（%2）").arg(quoted(mark), rules.allowed));
}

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
            const QStringView run = line.mid(i + 1, end - i - 1);
            const qsizetype colons = run.count(QLatin1Char(':'));
            const bool closed = end < n && line[end] == QLatin1Char('-');
            if (colons >= 1 && colons <= 2 && !(closed && clockSeconds(line, i + 1, end))) {
                const qsizetype length = end - i + (closed ? 1 : 0);
                findings.append({CheckRule::Marks, base + i, length,
                                 QStringLiteral("时间标记“%1”的格式不对，应为 -hh:mm:ss-")
                                     .arg(line.mid(i, length).toString())});
            }
            i = std::max(end, i + 1) + (closed ? 1 : 0);
            continue;
        } else if (isDigit(character) && open.isEmpty() &&
                   !(i > 0 && (isDigitOrColon(line[i - 1]) || line[i - 1] == QLatin1Char('-')))) {
            // hh:mm:ss without the dashes of a time mark; 12:30 is a time of day.
            const qsizetype end = clockRunEnd(line, i);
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

// The positions of the longest run of marks in order (times never going back), by patience
// sorting; among runs of the same length, the one that ends with the later marks of the text.
std::vector<bool> inOrder(const QList<TimeMark>& marks) {
    const qsizetype n = marks.size();
    std::vector<qsizetype> tails; // the index of the smallest last mark of a run of each length
    std::vector<qsizetype> previous(size_t(n), -1);
    for (qsizetype i = 0; i < n; ++i) {
        const int seconds = marks[i].seconds;
        const auto place =
            std::upper_bound(tails.begin(), tails.end(), seconds,
                             [&](int value, qsizetype tail) { return value < marks[tail].seconds; });
        if (place != tails.begin())
            previous[size_t(i)] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> kept(size_t(n), false);
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        kept[size_t(i)] = true;
    return kept;
}

} // namespace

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

QList<CheckFinding> markFindings(const CheckText& text, const QString& unclearWord, const QStringList& tags) {
    MarkRules rules{unclearWord, tags, {}};
    QStringList allowed{unclearWord};
    for (const QString& tag : tags)
        if (!allowed.contains(tag))
            allowed << tag;
    rules.allowed = allowed.join(QStringLiteral("、"));
    QList<CheckFinding> findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        marksOfLine(text.line(i), text.lineStart(i), rules, findings);
    return findings;
}

QList<CheckFinding> timeMarkFindings(const CheckText& text, const QString& unclearWord,
                                     double recordingSeconds, int stretchMinutes) {
    const QList<TimeMark> marks = timeMarksIn(text.text());
    const std::vector<bool> kept = inOrder(marks);
    const bool lengthKnown = recordingSeconds > 0;
    const QString length = lengthKnown ? widenedClockText(playerTimeText(recordingSeconds)) : QString();
    QList<CheckFinding> findings;
    const auto find = [&](const TimeMark& mark, const QString& what) {
        findings.append({CheckRule::TimeMarks, mark.start, mark.length, what});
    };
    // The marks in order just before and after each one out of order.
    qsizetype lastKept = -1;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const TimeMark& mark = marks[i];
        if (kept[size_t(i)]) {
            lastKept = i;
        } else {
            qsizetype nextKept = i + 1;
            while (nextKept < marks.size() && !kept[size_t(nextKept)])
                ++nextKept;
            const QString clock = clockOf(mark.seconds);
            if (lastKept >= 0 && nextKept < marks.size())
                find(mark,
                     QStringLiteral("时间标记 %1 不在前后的 %2 和 %3 之间")
                         .arg(clock, clockOf(marks[lastKept].seconds), clockOf(marks[nextKept].seconds)));
            else if (lastKept >= 0)
                find(
                    mark,
                    QStringLiteral("时间标记 %1 早于前面的 %2").arg(clock, clockOf(marks[lastKept].seconds)));
            else
                find(mark, QStringLiteral("时间标记 %1 晚于后面的 %2")
                               .arg(clock, clockOf(marks[std::min(nextKept, marks.size() - 1)].seconds)));
        }
        if (lengthKnown && mark.seconds > recordingSeconds)
            find(mark, QStringLiteral("时间标记 %1 超出录音长度 %2").arg(clockOf(mark.seconds), length));
    }
    if (lengthKnown) {
        for (const UnclearMark& mark : unclearMarksOf(text.text(), unclearWord))
            if (mark.seconds > recordingSeconds)
                findings.append({CheckRule::TimeMarks, mark.start, mark.length,
                                 QStringLiteral("听不清标记的时间 %1 超出录音长度 %2")
                                     .arg(clockOf(mark.seconds), length)});
    }
    const int longest = std::max(1, stretchMinutes) * 60;
    const QString stretch = QStringLiteral("%1 到 %2 之间超过 %3 分钟没有时间标记");
    int previous = 0;
    const TimeMark* lastInOrder = nullptr;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (!kept[size_t(i)])
            continue;
        const TimeMark& mark = marks[i];
        if (mark.seconds - previous > longest)
            find(mark, stretch.arg(clockOf(previous), clockOf(mark.seconds)).arg(stretchMinutes));
        previous = mark.seconds;
        lastInOrder = &mark;
    }
    if (lengthKnown && recordingSeconds - previous > longest) {
        if (lastInOrder)
            find(*lastInOrder, QStringLiteral("%1 到录音结束（%2）之间超过 %3 分钟没有时间标记")
                                   .arg(clockOf(previous), length)
                                   .arg(stretchMinutes));
        else
            findings.append(
                {CheckRule::TimeMarks, 0, 0, QStringLiteral("全文没有时间标记（录音长 %1）").arg(length)});
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.start < b.start; });
    return findings;
}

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

QList<CheckFinding> doubleFindings(const CheckText& text) {
    QList<CheckFinding> findings;
    for (qsizetype i = 0; i < text.lineCount(); ++i)
        doublesOfLine(text.line(i), text.lineStart(i), findings);
    return findings;
}

QList<CheckFinding> traditionalFindings(const CheckText& text, const ConvertScript& convert) {
    if (!convert)
        return {};
    const QString& whole = text.text();
    // How often each Chinese character stands in the text.
    constexpr char32_t kCounted = 0x40000;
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
        const char32_t character = unit >= 0x4E00 && unit <= 0x9FFF ? char32_t(unit) : codePointAt(whole, i);
        if (character < kCounted && isHan(character) && counts[character]++ == 0) {
            distinct += QString::fromUcs4(&character, 1);
            distinct += QLatin1Char('\n');
        }
        i += unitsOf(character);
    }
    if (distinct.isEmpty())
        return {};
    const QStringList originals = distinct.split(QLatin1Char('\n'));
    const QStringList simplified = convert(distinct, ScriptConversion::ToSimplified).split(QLatin1Char('\n'));
    const QStringList traditional =
        convert(distinct, ScriptConversion::ToTraditional).split(QLatin1Char('\n'));
    if (simplified.size() != originals.size() || traditional.size() != originals.size())
        return {};
    QHash<char32_t, QString> simplifiedOf; // the traditional characters, and what they become alone
    std::vector<bool> isTraditional(kCounted, false);
    quint64 traditionalCount = 0, simplifiedCount = 0;
    for (qsizetype i = 0; i + 1 < originals.size(); ++i) {
        const char32_t character = codePointAt(originals[i], 0);
        if (simplified[i] != originals[i]) {
            simplifiedOf.insert(character, simplified[i]);
            isTraditional[character] = true;
            traditionalCount += counts[character];
        } else if (traditional[i] != originals[i]) {
            simplifiedCount += counts[character];
        }
    }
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
        constexpr qsizetype kNamed = 5;
        QString named = QStringList(pairs.mid(0, kNamed)).join(QStringLiteral("、"));
        if (pairs.size() > kNamed)
            named += QStringLiteral("…");
        findings.append({CheckRule::Traditional, text.lineStart(lines[l]) + first,
                         unitsOf(codePointAt(line, first)), QStringLiteral("繁体字：%1").arg(named)});
    }
    return findings;
}

QList<CheckFinding> unclearMarkFindings(const CheckText& text, const QString& unclearWord) {
    const QList<UnclearMark> marks = unclearMarksOf(text.text(), unclearWord);
    if (marks.isEmpty())
        return {};
    return {{CheckRule::UnclearMarks, marks.first().start, marks.first().length,
             QStringLiteral("文中还有 %1 处“%2”标记（提醒）").arg(marks.size()).arg(unclearWord)}};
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
