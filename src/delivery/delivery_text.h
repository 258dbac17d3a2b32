#pragma once

#include <QString>
#include <QStringList>

// The rules that turn the typist's text into the text delivered: each works on one line of the
// text (a paragraph of the document) and leaves what it does not recognise exactly as it was.

// Without its time marks ("-00:01:23-") and the blanks around them. Where a mark stood between
// two Latin words or numbers, one blank stays so that they do not run together. Unclear marks
// ("[听不清 00:01:23]") are no time marks and stay.
QString withoutTimeMarks(const QString& line);

// The fillers given as the settings file keeps them: separated by commas (half or full width),
// blanks around them dropped, empty ones left out.
QStringList fillerWordsOf(const QString& stored);
QString storedFillerWords(const QStringList& fillers);

// Without the fillers that stand as a clause of their own: at the start of the line (after a
// time mark or speaker label that may lead it) or after a punctuation mark, followed by a
// punctuation mark or the line's end. A filler after a comma goes with that comma ("您好，嗯。" →
// "您好。"); otherwise with the punctuation that follows it ("嗯，我们开始" → "我们开始"). A
// filler repeated ("嗯嗯，") is one clause. A filler in a word or sentence ("好啊") stays.
QString withoutFillers(const QString& line, const QStringList& fillers);

// Half-width , . ? ! : ; ( ) next to a Chinese character become ，。？！：；（）. Between two
// digits (3.5, 12:30, time marks) they stay, as in Latin words and runs of dots ("...").
// Blanks after a converted mark and before a Chinese character are dropped.
QString withFullWidthPunctuation(const QString& line);

// The speaker label in bold: where it starts in the line and how long it is (the "："
// included); length 0 when the line begins with none.
struct LabelSpan {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const LabelSpan&) const = default;
};
LabelSpan speakerLabelSpan(const QString& line);
