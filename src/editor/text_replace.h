#pragma once

#include "editor/time_mark.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// Find and replace over the text area's text (UTF-16 positions, every line break one '\n').

// The one form that both the full-width and the half-width form of a letter, digit or mark stand
// for when the widths are not told apart: "Ａ" and "A", "１" and "1", "，" and ",", the ideographic
// space and the blank, "ｶ" and "カ". Every other character stands for itself. One UTF-16 unit for
// one, so that positions in the folded text are positions in the text.
QString widthFolded(QStringView text);

// Whether two texts are the same, the widths told apart or not.
bool sameText(QStringView a, QStringView b, bool widthSensitive);

// Where needle occurs in the text, left to right, no two overlapping; never starting or ending
// between the two halves of a surrogate pair. Empty for an empty needle.
std::vector<qsizetype> matchesOf(QStringView text, QStringView needle, bool widthSensitive);

// The time marks "-00:01:23-" and the unclear marks "[听不清 00:01:23]" (of that word; none for an
// empty word) of the text, by their start. A replace never cuts one in half.
std::vector<TextSpan> marksIn(QStringView text, QStringView unclearWord);

// The matches (each `length` long) that a replace may change: those that hold every mark they
// touch whole, or touch none. The others would leave half a mark, and are counted.
struct ReplaceableMatches {
    std::vector<qsizetype> starts;
    qsizetype skipped = 0;

    bool operator==(const ReplaceableMatches&) const = default;
};
ReplaceableMatches replaceableMatches(const std::vector<qsizetype>& matches, qsizetype length,
                                      const std::vector<TextSpan>& marks);

// The first match at or after `from`, else the first of all (the search goes round); none when
// there is no match.
std::optional<qsizetype> nextMatch(const std::vector<qsizetype>& matches, qsizetype from);

// The replacement as typed into its field, its line breaks (CR LF, CR, LF, the paragraph and line
// separators) as the text area's own: '\n', which goes in as a new paragraph, as Enter makes one.
QString replacementText(const QString& typed);

// The text with the matches (each `length` long, in order, not overlapping) replaced.
QString replacedText(QStringView text, const std::vector<qsizetype>& starts, qsizetype length,
                     QStringView replacement);

// What the window says of the search text: "共 12 处", with the matches that a replace leaves
// alone; "没有找到" for none.
QString matchCountText(qsizetype found, qsizetype skipped);
// The strip's note after a replace: "已替换 12 处。", and "跳过 2 处（位于时间标记内）" where
// matches were left alone.
QString replacedNote(qsizetype replaced, qsizetype skipped);
QString skippedNote(qsizetype skipped);
