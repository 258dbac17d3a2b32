#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One subtitle: shown from start to end (milliseconds), its text with its line breaks ("\n").
struct SubtitleCue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;

    bool operator==(const SubtitleCue&) const = default;
};

// The cues of a text, and how many marks with text were left out because they start at or after
// the recording's end.
struct SubtitleCueList {
    std::vector<SubtitleCue> cues;
    int pastTheEnd = 0;
};

enum class SubtitleFormat { Srt, WebVtt };

// How long the last cue stays when the recording's length is unknown.
constexpr qint64 kLastCueWithoutLengthMs = 5000;

// The latest time either format's readers take: 99:59:59.999.
constexpr qint64 kLatestCueTimeMs = 100 * 3'600'000 - 1;

// Every time mark -hh:mm:ss- of the text starts a cue at that time; its text runs to the next
// mark, trimmed, blank lines dropped (a blank line would end the cue in both formats), control
// characters other than line ends and tabs dropped. A cue ends where the next later mark starts;
// the last at the recording's end (recordingMs, 0 when unknown), or 5 s after its start when that
// end is unknown. With the length known, no cue runs past it and cues starting at or after it are
// left out (and counted). Text before the first mark belongs to no cue; marks with no text still
// end the cue before them but give none. Ordered by time; marks of the same time keep the order
// of the text. A lone UTF-16 surrogate is read, and written, as U+FFFD. Times end at
// kLatestCueTimeMs.
SubtitleCueList subtitleCues(const QString& text, qint64 recordingMs);

// True when the text holds at least one time mark.
bool hasTimeMark(const QString& text);

// The file's bytes, UTF-8 without a byte order mark. SubRip: numbered from 1, CR LF line ends, a
// word joiner (U+2060) after every "<" and before every ">", so that typed tags show as typed and
// no line of text reads as a timing line. WebVTT: the WEBVTT header, LF line ends, &, < and >
// escaped as the format requires.
QByteArray subtitleFileBytes(const std::vector<SubtitleCue>& cues, SubtitleFormat format);

// The format a chosen name asks for: its suffix .srt or .vtt (any case), otherwise the filter
// that was chosen in the dialog.
SubtitleFormat subtitleFormatFor(const QString& path, SubtitleFormat chosenFilter);
