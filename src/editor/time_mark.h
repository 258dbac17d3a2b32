#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A time mark: the position clock's text between two dashes.
QString timeMark(const QString& clockText);

// The part of a text that a double-click selects, [start, end) in UTF-16 positions.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const TextSpan&) const = default;
};

// The double-click word rule for clock texts: a run of digits and colons with at least one digit
// touching the caret position is one word ("01:23:54" whole, without the dashes of a time mark).
// Empty when the position touches no such run; the text area's own word rule applies then.
std::optional<TextSpan> clockWordAt(const QString& text, qsizetype position);

// Where the time mark whose clock text ends at clockEnd ends: after its closing dash where it
// has one, else at clockEnd.
qsizetype timeMarkEnd(const QString& text, qsizetype clockEnd);

// A time mark "-hh:mm:ss-" found in a text: where it starts (it is 10 characters long) and its
// time in seconds. Marks are read from the start of the text; the closing dash of one mark
// never opens the next.
struct FoundTimeMark {
    qsizetype start = 0;
    int seconds = 0;

    bool operator==(const FoundTimeMark&) const = default;
};
inline constexpr qsizetype kTimeMarkLength = 10;

// The last mark of the text that ends at or before `end`.
std::optional<FoundTimeMark> lastTimeMark(QStringView text, qsizetype end);
// The greatest time among the text's marks.
std::optional<int> greatestTimeMark(QStringView text);
