#pragma once

#include <QString>
#include <QStringList>

// One recognised segment: where it starts in the recording and the words heard.
struct RecognisedSegment {
    double start = 0; // seconds
    QString text;
};

// The paragraph of a segment: its start's time mark (the F8 mark: the clock between two dashes)
// and the words, blanks at the ends trimmed; empty when the segment has no words.
QString draftParagraph(const RecognisedSegment& segment);

// What goes into the text area for the draft at the caret: the paragraphs one a line, on lines of
// their own (a line break before them where the caret is inside a line, after them where text
// follows). Where the text area is empty it is the draft alone.
QString draftInsertion(const QStringList& paragraphs, QChar before, QChar after);

// Seconds as the clock shows them: hh:mm:ss.
QString durationText(double seconds);

// The progress line: the recording time done of the whole, the elapsed time and what is left at
// the pace so far ("已识别 00:10:00 / 01:00:00　用时 00:00:30　约剩 00:02:30").
QString progressText(double done, double total, double elapsed);

// The strip's note while recognition runs: "识别中 35%", or "识别中" until the length is known.
QString recognisingText(double done, double total);

// The strip's note at the end: "识别完成：12 段，用时 00:01:05".
QString finishedText(int paragraphs, double elapsed);
