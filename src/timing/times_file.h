#pragma once

#include "timing/text_times.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The times file beside a transcript keeps the times of its text between runs. It is the
// program's own UTF-8 text, one record a line, '\n' at every line's end:
//   TAVRILO-TIMES 1                     the format and its version
//   checked 75000 | checked none        how far the correction has come (hundredths of a second)
//   <hash> <run> <run> …                one for each line of the transcript, in order
//   end <hash>                          FNV-1a 64 of every byte before this line
// A line's hash is the FNV-1a 64 of its text's UTF-16 units, low byte first (without its line
// break), as 16 lowercase hex digits; its runs give the times of its characters, line break included, from
// its start. A run is [count]kind[time]: count (1 when left out) characters of kind d (the draft's), t
// (typed) or n (none, no time follows); the time, in hundredths of a second, is the first of the line as it
// is and every later one as the difference from the time before it ("d1200 2d15 n t-40"). A line with no runs
// has no times.
//
// The hashes let a transcript changed in another program keep the times of its unchanged lines:
// each line of the text takes the times of the line of the file that it is matched to (the same
// hash, in the same order: equal first and last lines, then lines found once in both, in turn),
// and nothing else, so that no time ever moves onto other words.

inline constexpr QByteArrayView kTimesFileMagic = "TAVRILO-TIMES ";
inline constexpr int kTimesFileVersion = 1;

// The name of the times file of a transcript: its whole name followed by ".times", the transcript's
// name cut at its end where the whole would be longer than a name may be (temporaryFileName). Never
// a transcript's name nor that of a save's leftover, and never listed as a transcript (no ".txt" at
// its end).
QString timesFileName(const QString& transcriptFileName);
QString timesFilePath(const QString& transcriptPath);

// The bytes of the times file of text (times.size() characters; missing ones have none).
QByteArray timesFileBytes(const QString& text, const TextTimes& times, std::optional<Centis> checked);

enum class TimesFileProblem {
    None,
    Foreign, // not a times file
    Newer,   // a times file of a later version than this program reads
    Damaged, // a times file, but cut short or changed
};

struct TimesRead {
    TextTimes times; // of every character of the text: none where a line was not matched
    std::optional<Centis> checked;
    TimesFileProblem problem = TimesFileProblem::None;
    qsizetype linesKept = 0; // lines of the text that took times from the file
    qsizetype linesLost = 0; // lines of the file whose times found no line of the text
};

// The times of text from a times file's bytes. The file is untrusted input: any bytes read without
// fault; a file with a problem gives no time at all and says why.
TimesRead readTimesFile(QByteArrayView bytes, const QString& text);

// The strip's note for a times file that was passed over; empty for none.
QString timesFileNote(TimesFileProblem problem);
