#pragma once

#include <QList>
#include <QString>

#include <optional>

// Unclear marks: "[听不清 00:01:23]", the word the typist chose and the time of the passage, so
// that a second pass finds each one and plays it again. They are no time marks: subtitles keep
// them as text.

struct UnclearMark {
    qsizetype start = 0;  // in UTF-16 positions of the text
    qsizetype length = 0; // the whole mark, brackets included
    int seconds = 0;

    bool operator==(const UnclearMark&) const = default;
};

// How far before the key the mark's time lies: the word was heard a moment before.
inline constexpr int kUnclearLeadSeconds = 2;

// The mark for a passage at that position: the time kUnclearLeadSeconds earlier, never below 0.
QString unclearMark(const QString& word, double position);

// The marks of that word in the text, in order.
QList<UnclearMark> unclearMarksIn(const QString& text, const QString& word);
qsizetype countUnclearMarks(const QString& text, const QString& word);
// The first mark that starts at or after `from`; the last that ends at or before `before`.
std::optional<UnclearMark> nextUnclearMark(const QString& text, const QString& word, qsizetype from);
std::optional<UnclearMark> previousUnclearMark(const QString& text, const QString& word, qsizetype before);
// The mark that holds the position (its brackets included); between two marks that touch, the
// one that starts there.
std::optional<UnclearMark> unclearMarkAt(const QString& text, const QString& word, qsizetype position);

// The strip's note while the text holds marks ("听不清：3 处"); empty for none.
QString unclearCountNote(qsizetype count);
