#pragma once

#include "recognition/recognition_draft.h"
#include "timing/recognised_times.h"
#include "timing/text_times.h"

#include <QString>
#include <QStringList>

#include <vector>

// Who speaks when, as the speaker diarization tells it: a stretch of the recording and its speaker
// (the library's number; the numbers say nothing of who speaks first).
struct SpeakerTurn {
    double start = 0; // seconds
    double end = 0;
    int speaker = 0;
    bool operator==(const SpeakerTurn&) const = default;
};

// A segment as the recogniser heard it: its start and words, and its tokens' times where the model
// tells them.
struct HeardSegment {
    RecognisedSegment segment;
    std::vector<RecognisedToken> tokens;
};

// The label of the speaker heard `order`-th (0: the first): the typist's own speaker phrases
// (those ending in "："), the first two of them in order, then 说话人3：, 说话人4：…; 说话人1：,
// 说话人2：… where the phrases hold none.
QString speakerLabel(int order, const QStringList& phrases);

// The speaker at a time: of the turns holding it the longest (a short turn inside a long one is
// more likely a slip of the diarization than a word of the other speaker), else the nearest turn;
// -1 without turns.
int speakerAt(const std::vector<SpeakerTurn>& turns, double seconds);

// The speaker heard longest between two times, else the one nearest to them; -1 without turns.
int speakerDuring(const std::vector<SpeakerTurn>& turns, double start, double end);

// A piece of a segment that one speaker said: its start, words and their characters' times.
struct SpokenPiece {
    RecognisedSegment segment;
    std::vector<CharTime> times; // one for each character of segment.text
    int speaker = -1;
};

// The segment cut where the speaker of its characters changes, each character's speaker the one at
// its time (punctuation and blanks going with the words before them); a piece after a cut starts at
// its first character's time. Where the model told no times, the whole segment goes to the speaker
// heard longest between its start and `end`.
std::vector<SpokenPiece> piecesAtTurns(const HeardSegment& heard, double end,
                                       const std::vector<SpeakerTurn>& turns);

// The draft's paragraphs: each segment cut at the turns, each piece a paragraph of its own that
// begins, after its time mark, with its speaker's label (speakerLabel, by the order in which the
// speakers are first heard), and the times of each paragraph's characters (the mark and the label
// have none). A segment's end is the next one's start (at most `longest` seconds after its own).
struct SpeakerDraft {
    QStringList paragraphs;
    std::vector<std::vector<CharTime>> times;
};
SpeakerDraft speakerDraft(const std::vector<HeardSegment>& heard, const std::vector<SpeakerTurn>& turns,
                          const QStringList& phrases, double longest);

// The note while the speakers are being found, once the recording is read: "区分说话人 40%".
QString findingSpeakersText(double share);
