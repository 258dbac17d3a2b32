/*
 * These are the line rules for the delivered text: removing time marks, removing fillers that
 * stand as a clause, turning half-width punctuation full width next to Chinese, and finding the
 * speaker label. Each rule scans one line from left to right and copies untouched stretches into a
 * result. At each match it decides from the characters around it. Filler removal builds one
 * regular expression from the list and keeps it per thread, rebuilding it only when the list
 * changes. Blanks here are the space, the tab and U+3000.
 */
#include "delivery/delivery_text.h"

#include "tools/phrases.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isBlank(QChar character) {
    return character == QLatin1Char(' ') || character == QLatin1Char('\t') || character == QChar(0x3000);
}

bool isLatinWordCharacter(QChar character) {
    return character.isLetterOrNumber() && character.script() != QChar::Script_Han &&
           character.unicode() < 0x2E80;
}

// The character that ends just before position, or the one that starts at it, as a code point.
char32_t codePointBefore(const QString& text, qsizetype position) {
    // The value 0 stands for "no character", and isChinese and isDigit both reject it. A low
    // surrogate with its high one before it is joined, so a Han character outside the basic plane
    // counts as Chinese.
    if (position <= 0)
        return 0;
    const QChar low = text[position - 1];
    if (low.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], low);
    return low.unicode();
}
char32_t codePointAt(const QString& text, qsizetype position) {
    if (position >= text.size())
        return 0;
    const QChar high = text[position];
    if (high.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[position + 1]);
    return high.unicode();
}

bool isChinese(char32_t codePoint) {
    return codePoint != 0 && QChar::script(codePoint) == QChar::Script_Han;
}

bool isDigit(char32_t codePoint) {
    return codePoint >= '0' && codePoint <= '9';
}

// Hours take two or more digits, minutes and seconds two each. The blanks on both sides belong to
// the match, so they are removed with the mark.
const QRegularExpression& timeMarkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[ \\t\\x{3000}]*-\\d{2,}:\\d{2}:\\d{2}-[ \\t\\x{3000}]*"));
    return pattern;
}

// Only the last 24 characters are searched. A mark with h hour digits is h + 8 characters long, so
// any mark with up to 16 hour digits fits; the $ ties it to the end.
bool endsWithTimeMark(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("-\\d{2,}:\\d{2}:\\d{2}-$"));
    return pattern.match(text.right(24)).hasMatch();
}

// Each mark is listed in both widths, and 、 counts as a comma.
const QString kCommas = QStringLiteral("，,、");
const QString kStops = QStringLiteral("。.？?！!；;…");
const QString kColons = QStringLiteral("：:");

bool isCommaMark(QChar character) {
    return kCommas.contains(character);
}
bool isPunctuationMark(QChar character) {
    return kCommas.contains(character) || kStops.contains(character) || kColons.contains(character);
}

// What stands before a filler: nothing that counts (the line's start, a time mark, a label or a
// colon), a comma, the end of a sentence, or a word.
enum class Before { Start, Comma, Stop, Word };

// Trailing blanks are passed over first. For example, "答：" and "…-00:01:23- " give Start, "您好，"
// gives Comma, "好。" gives Stop and "我说" gives Word.
Before beforeOf(const QString& done) {
    qsizetype end = done.size();
    while (end > 0 && isBlank(done[end - 1]))
        --end;
    if (end == 0)
        return Before::Start;
    const QChar last = done[end - 1];
    if (kColons.contains(last) || endsWithTimeMark(done.left(end)))
        return Before::Start;
    if (isCommaMark(last))
        return Before::Comma;
    if (kStops.contains(last))
        return Before::Stop;
    return Before::Word;
}

void dropTrailingBlanks(QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    text.truncate(end);
}

qsizetype skipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && isBlank(text[from]))
        ++from;
    return from;
}

// The run (?:…)+ makes a repeated filler such as "嗯嗯" a single match. Escaping keeps a filler that
// holds regex characters literal.
QRegularExpression fillerRunPattern(QStringList fillers) {
    // The longest first, so that a filler that begins with another is found whole.
    std::sort(fillers.begin(), fillers.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& filler : fillers)
        escaped << QRegularExpression::escape(filler);
    return QRegularExpression(QStringLiteral("(?:%1)+").arg(escaped.join(QLatin1Char('|'))));
}

} // namespace

// For example, "abc -00:01:23- def" gives "abc def", and "你好 -00:01:23- 我" gives "你好我". A line
// without any "-" is returned as it is.
QString withoutTimeMarks(const QString& line) {
    if (!line.contains(QLatin1Char('-')))
        return line;
    QString result;
    result.reserve(line.size());
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = timeMarkPattern().globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(line).mid(done, match.capturedStart() - done);
        const qsizetype end = match.capturedEnd();
        // The mark's leading blanks are part of the match, so the last character copied is the one
        // before those blanks.
        const bool wordBefore = !result.isEmpty() && isLatinWordCharacter(result.back());
        const bool wordAfter = end < line.size() && isLatinWordCharacter(line[end]);
        if (wordBefore && wordAfter)
            result += QLatin1Char(' ');
        done = end;
    }
    result += QStringView(line).mid(done);
    return result;
}

// The first of any duplicates is kept, in order: "嗯, 啊，嗯、" gives 嗯 and 啊. A text of nothing but
// separators gives an empty list.
QStringList fillerWordsOf(const QString& stored) {
    static const QRegularExpression separators(QStringLiteral("[,，、]"));
    QStringList fillers;
    for (const QString& part : stored.split(separators)) {
        const QString filler = part.trimmed();
        if (!filler.isEmpty() && !fillers.contains(filler))
            fillers << filler;
    }
    return fillers;
}

QString storedFillerWords(const QStringList& fillers) {
    // The list is joined with the half-width comma that fillerWordsOf splits on, so reading back a
    // written list gives the same list as long as no filler holds a separator or outer blanks.
    return fillers.join(QLatin1Char(','));
}

QString withoutFillers(const QString& line, const QStringList& fillers) {
    if (fillers.isEmpty() || line.isEmpty())
        return line;
    // Built once for the list: a document asks for it line by line.
    thread_local QStringList patternFillers;
    thread_local QRegularExpression pattern;
    // A default-constructed pattern has empty text, which forces the build on a thread's first
    // call.
    if (patternFillers != fillers || !pattern.isValid() || pattern.pattern().isEmpty()) {
        patternFillers = fillers;
        pattern = fillerRunPattern(fillers);
    }
    QString result;
    result.reserve(line.size());
    qsizetype done = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() < done)
            continue; // swallowed with the punctuation after a filler before it
        result += QStringView(line).mid(done, match.capturedStart() - done);
        // Here after is the first non-blank past the filler run. The value before classifies what
        // has been kept so far, so a removal earlier in the line changes it.
        const qsizetype after = skipBlanks(line, match.capturedEnd());
        const Before before = beforeOf(result);
        const bool atEnd = after == line.size();
        const bool punctuationAfter = !atEnd && isPunctuationMark(line[after]);
        // The filler is kept after a word ("好啊") or when text other than punctuation follows
        // ("嗯我们"). Any blanks after a kept filler are copied with the text that follows.
        if (before == Before::Word || (!atEnd && !punctuationAfter)) {
            result += match.captured(); // a word, or part of a sentence
            done = match.capturedEnd();
            continue;
        }
        if (punctuationAfter && isCommaMark(line[after])) {
            // "嗯，" as a clause: the filler and its comma go.
            dropTrailingBlanks(result);
            // The +1 steps over the comma, so "嗯，我们开始" resumes at "我" and gives "我们开始".
            done = skipBlanks(line, after + 1);
            continue;
        }
        if (before == Before::Comma) {
            // "，嗯。" or "，嗯" at the end: the comma before it goes, what follows stays.
            dropTrailingBlanks(result);
            // After the blanks are dropped, the comma that beforeOf found is the last character,
            // and chop removes it. So "您好，嗯。" keeps "您好", then copies "。", giving "您好。".
            result.chop(1);
            done = after;
            continue;
        }
        if (before == Before::Start && (atEnd || skipBlanks(line, after + 1) == line.size())) {
            // The filler is all the paragraph says ("答：嗯。"): that is an answer, it stays.
            result += QStringView(line).mid(match.capturedStart(), after - match.capturedStart());
            done = after;
            continue;
        }
        // "。嗯。" or "嗯。" at the start: a sentence of its own goes whole.
        done = atEnd ? after : skipBlanks(line, after + 1);
        if (atEnd)
            dropTrailingBlanks(result);
    }
    result += QStringView(line).mid(done);
    return result;
}

// The loop goes code unit by code unit but judges each mark by the whole code points on either
// side. For example, "你好,世界" gives "你好，世界", while "Hello, world", "3.5" and "等等..." stay as they
// are.
QString withFullWidthPunctuation(const QString& line) {
    static const QString half = QStringLiteral(",.?!:;()");
    static const QString full = QStringLiteral("，。？！：；（）");
    QString result;
    result.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar character = line[i];
        const qsizetype which = half.indexOf(character);
        if (which < 0) {
            result += character;
            continue;
        }
        const char32_t before = codePointBefore(line, i);
        const char32_t after = codePointAt(line, i + 1);
        const bool betweenDigits = isDigit(before) && isDigit(after);
        const bool dotRun = character == QLatin1Char('.') && (before == '.' || after == '.');
        if (betweenDigits || dotRun || !(isChinese(before) || isChinese(after))) {
            result += character;
            continue;
        }
        result += full[which];
        const qsizetype next = skipBlanks(line, i + 1);
        // The loop's ++i then lands on the Chinese character, so "好, 世界" gives "好，世界". Blanks
        // before anything other than a Chinese character stay.
        if (next > i + 1 && isChinese(codePointAt(line, next)))
            i = next - 1;
    }
    return result;
}

LabelSpan speakerLabelSpan(const QString& line) {
    const std::optional<QString> label = speakerLabelAtStart(line);
    if (!label)
        return {};
    // The label's "：" is the line's first: a time mark before it holds none.
    return {line.indexOf(*label), label->size()};
}
