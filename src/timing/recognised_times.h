#pragma once

#include "recognition/recognition_draft.h"
#include "timing/text_times.h"

#include <QChar>
#include <QString>

#include <vector>

// A token the recogniser heard, as the library gives it: its text (a character, a word, or a piece
// of one) and where it starts, in seconds from the start of its segment.
struct RecognisedToken {
    QString text;
    double start = 0;
};

// The draft's time of every character of a segment's text: the start of the token it was heard
// in (characters of one token share it), counted from the recording's start. Punctuation and
// blanks have none. Tokens are matched to the characters in order; where the text was normalised
// ("二零二四年" written "2024年", words dropped or added), a digit matches its spoken numeral, and
// a character that no token matches takes the time of the last matched one before it (or the
// segment's start), never a later one, so that playing from it never misses its word.
std::vector<CharTime> recognisedTimes(double segmentStart, const QString& text,
                                      const std::vector<RecognisedToken>& tokens);

// The times of draftParagraph(segment): its time mark has none, its words those above.
std::vector<CharTime> draftParagraphTimes(const RecognisedSegment& segment,
                                          const std::vector<RecognisedToken>& tokens);

// The times of draftInsertion(paragraphs, before, after), given each paragraph's times: the line
// breaks it puts around and between them have none.
std::vector<CharTime> draftInsertionTimes(const std::vector<std::vector<CharTime>>& paragraphs, QChar before,
                                          QChar after);
