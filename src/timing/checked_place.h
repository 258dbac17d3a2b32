#pragma once

#include "timing/text_times.h"

#include <QString>

#include <optional>

// How far the typist has worked through a draft: the time of the furthest draft character that
// they edited, typed after, or passed with the caret while the recording played there. Kept with
// the times (the times file's "checked"), so that it survives saving and recovery.

// The place after the typist worked at position (an edit there, or the caret there while the
// recording played near it): the later of checked and the time of the draft's character there, or
// of the nearest one before it. Unchanged where no draft character is there or before.
std::optional<Centis> checkedAfter(std::optional<Centis> checked, const TextTimes& times, qsizetype position);

// The player strip's note where the text holds a draft, "已校对至 00:12:30 / 01:00:00（21%）", with
// the share rounded as the marks' note has it ("已听打至 …"). Empty with no place yet or no known
// length.
QString checkedNote(std::optional<Centis> checked, double lengthSeconds);
