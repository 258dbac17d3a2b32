#pragma once

// The clocks that the format check's rules read: hh:mm:ss, the time marks -hh:mm:ss- and the
// unclear marks "[word hh:mm:ss]".

#include "tools/unclear_marks.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace formatcheck {

// The seconds of a clock hh:mm:ss (two or more digits for the hours) that runs from `from` to
// exactly `to`; nothing when it is not one.
std::optional<int> clockSeconds(QStringView text, qsizetype from, qsizetype to);

// The end of the run of digits and colons that starts at `from`.
qsizetype clockRunEnd(QStringView text, qsizetype from);

struct TimeMark {
    qsizetype start = 0;
    qsizetype length = 0;
    int seconds = 0;
};

// The time mark -hh:mm:ss- that starts at `at`, if one does.
std::optional<TimeMark> timeMarkAt(QStringView text, qsizetype at);

QList<TimeMark> timeMarksIn(QStringView text);

// The unclear marks "[word hh:mm:ss]" of the text, as the time-savers find them.
QList<UnclearMark> unclearMarksOf(const QString& text, const QString& word);

// Where the words of a line begin: after its blanks and time marks.
qsizetype wordsStart(QStringView line);

// A time as the findings write it: 00:02:18.
QString clockOf(int seconds);

} // namespace formatcheck
