/*
 * Finds needles in transcript text, with full-width and half-width forms optionally treated as
 * equal, and locates the time and unclear marks that a replace must not cut. Width folding maps
 * each UTF-16 unit through one table that is built on first use and keeps the text's length, so
 * positions found in folded text are positions in the original. Matches, marks and
 * replaceableMatches feed the replace layer, which then builds the texts shown to the typist.
 */
#include "editor/text_replace.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// For every UTF-16 unit, the form it stands for; and which units other units stand for too.
struct WidthTable {
    // One entry per BMP unit; widthTable allocates the table once on the heap and keeps it for the
    // program's life.
    std::array<char16_t, 0x10000> folded{};
    std::array<bool, 0x10000> shared{};

    WidthTable() {
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            folded[unit] = char16_t(unit);
            const QChar character{char16_t(unit)};
            const QChar::Decomposition tag = character.decompositionTag();
            // Only wide and narrow compatibility forms fold, and only to a single unit: the
            // full-width comma U+FF0C becomes ',' and ',' is marked shared.
            if (tag != QChar::Wide && tag != QChar::Narrow)
                continue;
            const QString plain = character.decomposition();
            if (plain.size() != 1)
                continue;
            folded[unit] = plain[0].unicode();
            shared[plain[0].unicode()] = true;
        }
    }
};

const WidthTable& widthTable() {
    // Built on the first call; a function-local static is initialized once, even under concurrent
    // first calls.
    static const auto table = std::make_unique<WidthTable>();
    return *table;
}

// Whether a needle matches in the folded text exactly where it matches in the text itself: none
// of its characters has another width, and none is the form that another one stands for.
bool foldingChangesNothing(QStringView needle) {
    const WidthTable& table = widthTable();
    // Example: a needle of Chinese characters passes and is searched raw; ',' fails because '，'
    // folds to it, so the text must be folded too.
    return std::all_of(needle.begin(), needle.end(), [&](QChar c) {
        return table.folded[c.unicode()] == c.unicode() && !table.shared[c.unicode()];
    });
}

bool splitsPair(QStringView text, qsizetype at) {
    // True when `at` falls between a high and a low surrogate, where a match may neither begin nor
    // end.
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isTens(QChar c) {
    return c >= u'0' && c <= u'5';
}

// ":m5:s5" at `at` (the minutes' and seconds' tens 0 to 5), as both kinds of mark end.
bool minutesAndSecondsAt(QStringView text, qsizetype at) {
    return at + 6 <= text.size() && text[at] == u':' && isTens(text[at + 1]) && isDigit(text[at + 2]) &&
           text[at + 3] == u':' && isTens(text[at + 4]) && isDigit(text[at + 5]);
}

// "-hh:mm:ss-", two digits of hours.
void addTimeMarks(QStringView text, std::vector<TextSpan>& marks) {
    constexpr qsizetype kLength = 10;
    for (qsizetype at = text.indexOf(u'-'); at >= 0 && at + kLength <= text.size();) {
        if (isDigit(text[at + 1]) && isDigit(text[at + 2]) && minutesAndSecondsAt(text, at + 3) &&
            text[at + 9] == u'-') {
            marks.push_back({at, at + kLength});
            // The search resumes after the closing '-', so in '-00:01:02-00:01:05-' the shared '-'
            // does not open a second mark.
            at = text.indexOf(u'-', at + kLength);
        } else {
            at = text.indexOf(u'-', at + 1);
        }
    }
}

// "[word hh:mm:ss]", two or more digits of hours.
void addUnclearMarks(QStringView text, QStringView word, std::vector<TextSpan>& marks) {
    if (word.isEmpty())
        return;
    const QString opening = QLatin1Char('[') + word.toString() + QLatin1Char(' ');
    for (qsizetype at = text.indexOf(opening); at >= 0; at = text.indexOf(opening, at + 1)) {
        qsizetype end = at + opening.size();
        const qsizetype hours = end;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        // Example with the word 'a': '[a 01:02:03]' at 0 has its hours at units 3 and 4, so end is
        // 5; ':02:03' follows and ']' sits at 11, giving the span 0 to 12.
        if (end - hours < 2 || !minutesAndSecondsAt(text, end) || end + 6 >= text.size() ||
            text[end + 6] != u']')
            continue;
        marks.push_back({at, end + 7});
    }
}

} // namespace

QString widthFolded(QStringView text) {
    const WidthTable& table = widthTable();
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (const QChar c : text)
        *out++ = table.folded[c.unicode()];
    return folded;
}

bool sameText(QStringView a, QStringView b, bool widthSensitive) {
    // Texts of different lengths never match, width-sensitive or not, since folding keeps the
    // length.
    if (widthSensitive || a.size() != b.size())
        return a == b;
    return widthFolded(a) == widthFolded(b);
}

std::vector<qsizetype> matchesOf(QStringView text, QStringView needle, bool widthSensitive) {
    std::vector<qsizetype> starts;
    if (needle.isEmpty())
        return starts;
    // Most searches are for Chinese words, which have no other width: the text is searched as it is.
    QString foldedText;
    QString foldedNeedle;
    QStringView haystack = text;
    QStringView pin = needle;
    if (!widthSensitive && !foldingChangesNothing(needle)) {
        foldedText = widthFolded(text);
        foldedNeedle = widthFolded(needle);
        haystack = foldedText;
        pin = foldedNeedle;
    }
    // Matches do not overlap: after a hit the search resumes past it, so 'aa' in 'aaaa' is found
    // at 0 and 2.
    for (qsizetype at = haystack.indexOf(pin); at >= 0;) {
        if (splitsPair(text, at) || splitsPair(text, at + pin.size())) {
            at = haystack.indexOf(pin, at + 1);
            continue;
        }
        starts.push_back(at);
        at = haystack.indexOf(pin, at + pin.size());
    }
    return starts;
}

std::vector<TextSpan> marksIn(QStringView text, QStringView unclearWord) {
    std::vector<TextSpan> marks;
    addTimeMarks(text, marks);
    const auto timeMarks = qsizetype(marks.size());
    addUnclearMarks(text, unclearWord, marks);
    // Each list is already in order of start, so one merge sorts the whole for the forward scan in
    // replaceableMatches.
    std::inplace_merge(marks.begin(), marks.begin() + timeMarks, marks.end(),
                       [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    return marks;
}

ReplaceableMatches replaceableMatches(const std::vector<qsizetype>& matches, qsizetype length,
                                      const std::vector<TextSpan>& marks) {
    ReplaceableMatches result;
    result.starts.reserve(matches.size());
    size_t first = 0; // the first mark that may still reach a match
    for (const qsizetype start : matches) {
        const qsizetype end = start + length;
        // Matches ascend, so a mark that ends at or before this match can be dropped for all later
        // matches too.
        while (first < marks.size() && marks[first].end <= start)
            ++first;
        bool cuts = false;
        for (size_t i = first; i < marks.size() && marks[i].start < end && !cuts; ++i)
            cuts = marks[i].end > start && (marks[i].start < start || marks[i].end > end);
        if (cuts)
            ++result.skipped;
        else
            result.starts.push_back(start);
    }
    return result;
}

std::optional<qsizetype> nextMatch(const std::vector<qsizetype>& matches, qsizetype from) {
    if (matches.empty())
        return std::nullopt;
    const auto after = std::lower_bound(matches.begin(), matches.end(), from);
    // Example: with matches {3, 10}, from 10 gives 10 and from 11 goes round to 3.
    return after != matches.end() ? *after : matches.front();
}

QString replacementText(const QString& typed) {
    QString text;
    text.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == u'\r') {
            text += u'\n';
            // A CR LF pair becomes one line feed, as do a lone CR and the paragraph and line
            // separators: 'a\r\nb' becomes 'a\nb'.
            if (i + 1 < typed.size() && typed[i + 1] == u'\n')
                ++i;
        } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            text += u'\n';
        } else {
            text += c;
        }
    }
    return text;
}

QString replacedText(QStringView text, const std::vector<qsizetype>& starts, qsizetype length,
                     QStringView replacement) {
    QString result;
    // Starts must ascend without overlapping. Example: 'abcabc' with starts {0, 3}, length 1 and
    // replacement 'xy' gives 'xybcxybc', the 8 units reserved.
    result.reserve(text.size() + qsizetype(starts.size()) * (replacement.size() - length));
    qsizetype copied = 0;
    for (const qsizetype start : starts) {
        result += text.sliced(copied, start - copied);
        result += replacement;
        copied = start + length;
    }
    result += text.sliced(copied);
    return result;
}

QString matchCountText(qsizetype found, qsizetype skipped) {
    if (found == 0)
        return QStringLiteral("没有找到");
    if (skipped == 0)
        return QStringLiteral("共 %1 处").arg(found);
    return QStringLiteral("共 %1 处（%2 处位于时间标记内，替换时跳过）").arg(found).arg(skipped);
}

QString replacedNote(qsizetype replaced, qsizetype skipped) {
    const QString note = QStringLiteral("已替换 %1 处。").arg(replaced);
    return skipped > 0 ? note + skippedNote(skipped) : note;
}

QString skippedNote(qsizetype skipped) {
    return QStringLiteral("跳过 %1 处（位于时间标记内）").arg(skipped);
}
