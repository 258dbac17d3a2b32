#pragma once

#include "delivery/delivery_document.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The format check: what a client's reviewer rejects and a program can find, looked for in the
// text as it stands before delivery. Each rule is a pure function over the text that changes
// nothing, in a file of its own (format_check_labels.cpp …); the punctuation rule also says how to
// put right what it finds.

enum class CheckRule {
    SpeakerLabels = 0, // a paragraph without a label where most have one; a label spelled two ways
    Marks,             // unclear marks' times, brackets that do not close, tags not allowed, time marks' form
    TimeMarks,         // out of order, past the recording's end, long stretches without one
    Punctuation,       // half-width punctuation, dots, spaces between Chinese characters, blank lines
    Doubles,           // a character or word written twice by accident
    Traditional,       // traditional characters in a simplified text
    UnclearMarks,      // how many unclear marks are left: a reminder, not a fault
    Glossary,          // a glossary term written another way
};
inline constexpr int kCheckRuleCount = 8;

// The rule's name in the list and on its switch: "说话人标签", "标记格式", "时间标记", "标点与空格",
// "重复字词", "繁体字", "听不清标记", "术语写法".
QString checkRuleName(CheckRule rule);

using CheckRules = std::array<bool, kCheckRuleCount>;
inline constexpr CheckRules kEveryCheckRule{true, true, true, true, true, true, true, true};

struct CheckFinding {
    CheckRule rule = CheckRule::SpeakerLabels;
    qsizetype start = 0;  // in UTF-16 positions of the text
    qsizetype length = 0; // what a jump selects; 0: the caret stands at start
    QString what;

    bool operator==(const CheckFinding&) const = default;
};

// A change that puts a finding right: the text at [start, start + length) becomes replacement.
struct TextFix {
    qsizetype start = 0;
    qsizetype length = 0;
    QString replacement;

    bool operator==(const TextFix&) const = default;
};

// The text, split into lines once for every rule: at "\n", a "\r" before it left out of the line.
// A lone UTF-16 surrogate is read as U+FFFD, so every position stays where it was.
class CheckText {
public:
    explicit CheckText(const QString& text);

    const QString& text() const { return m_text; }
    qsizetype lineCount() const { return m_starts.size(); }
    qsizetype lineStart(qsizetype line) const { return m_starts[line]; }
    QStringView line(qsizetype line) const;
    // The line (counted from 0) that holds the position.
    qsizetype lineAt(qsizetype position) const;

private:
    QString m_text;
    QList<qsizetype> m_starts;
    QList<qsizetype> m_lengths;
};

// What the rules need besides the text.
struct CheckContext {
    QString unclearWord = QStringLiteral("听不清");
    QStringList tags;            // the bracketed tags allowed besides the unclear word
    double recordingSeconds = 0; // the recording's length; 0 without one, or while unknown
    int stretchMinutes = 5;      // the longest stretch of recording without a time mark
    QStringList glossary;        // the terms of the glossary beside the recording; none without one
};

// The tags that the phrases write: the word after "[" in "[笑声]" or "[笑声 00:01:02]".
QStringList tagsOfPhrases(const QStringList& phrases);
// The longest stretch without a time mark: the periodic marks' minutes when they are on (1 and
// up), else 5.
int stretchMinutesFor(int periodicMarkMinutes);

// 1. Speaker labels (as the export and F7 read them). Where at least three paragraphs hold words
// and most of them begin with a label, each paragraph with words and without a label. A label
// used once or twice that differs from one used at least three times by a suffix (主持 / 主持人),
// one character left out or added, or one character of two or more changed.
QList<CheckFinding> speakerLabelFindings(const CheckText& text);

// 2. Marks: an unclear mark whose time does not read hh:mm:ss, or one in other brackets; a bracket
// that does not close, or closes one of another kind; a tag in "[ ]" that is neither the unclear
// word nor one of the tags; a time mark in another form than -hh:mm:ss- (a missing dash, one
// digit, 60 minutes), and a time hh:mm:ss standing without its dashes.
QList<CheckFinding> markFindings(const CheckText& text, const QString& unclearWord, const QStringList& tags);

// 3. Time marks -hh:mm:ss-: those out of order (not part of the longest run of marks in order,
// so that one mark out of place is found, not every mark after it), those and the unclear marks
// past the recording's end (when its length is known), and every stretch longer than the
// minutes given between two marks in order, from the recording's start to the first and from the
// last to its end. A text without any time mark is found once when the recording is longer.
QList<CheckFinding> timeMarkFindings(const CheckText& text, const QString& unclearWord,
                                     double recordingSeconds, int stretchMinutes);

// 4. Punctuation and spaces, each with its fix: half-width , ? ! : ; ( ) with a Chinese character
// beside it (blanks between left out of the account), and "." after one, become full width, the
// blanks around them dropped; between two digits (3.5, 12:30, marks), in Latin words and in runs
// of dots they stay. Three or more dots (. or 。) become "……" when a Chinese character stands
// beside them or one of them is "。". Blanks between Chinese characters or full-width punctuation
// go. Two or more blank lines in a row become one.
QList<TextFix> punctuationFixes(const CheckText& text);
QList<CheckFinding> punctuationFindings(const CheckText& text);
// The text with the fixes made (they are in order and do not overlap).
QString withFixes(const QString& text, const QList<TextFix>& fixes);

// 5. Doubles: a character of a short list of function words and pronouns written twice (的的,
// 我我; 的的确确, 实实在在, 不了了之 and the like excepted), a word of such a list written twice
// (我们我们, 然后然后), and ，，、、；；：：。。 . Words that double by nature (常常, 谢谢, 看看,
// 研究研究) are in neither list and never found.
QList<CheckFinding> doubleFindings(const CheckText& text);

// 6. Traditional characters in a text that is otherwise simplified: the characters that convert
// to simplified ones in their words (convert: OpenCC's t2s as ScriptConversion::ToSimplified),
// one finding a line. Nothing when the text holds no more simplified-only characters than
// traditional ones: a traditional text is the client's choice.
QList<CheckFinding> traditionalFindings(const CheckText& text, const ConvertScript& convert);

// 7. Unclear marks left in the text: one reminder with their count, at the first.
QList<CheckFinding> unclearMarkFindings(const CheckText& text, const QString& unclearWord);

// 8. The glossary's terms written another way: a stretch of a line as long as a term of two
// characters or more that differs from it in exactly one letter, digit or Chinese character
// (not in a mark or a blank), and is not itself a term nor overlaps one written right; a term of
// Latin letters or digits at its ends is only compared with whole words. Nothing without terms.
QList<CheckFinding> glossaryFindings(const CheckText& text, const QStringList& terms);

// The findings of the rules switched on, in the order of the text.
QList<CheckFinding> formatFindings(const CheckText& text, const CheckContext& context,
                                   const CheckRules& rules, const ConvertScript& convert);

// Where a finding is, as the list shows it: the first characters of its line, "…" after them
// when the line is longer.
QString lineOpening(QStringView line, qsizetype characters = 12);
