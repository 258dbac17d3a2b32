#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The time marks that the typing flow places and reads: a mark every few minutes at the end of a
// sentence, and how far the marks in the text have come through the recording.

inline constexpr int kLongestMarkPeriod = 30; // minutes

// Whether what the typist just typed ends a sentence: its last character is 。！？… or a line
// break, closing quotation marks and brackets after it included (“好。” ends one).
bool endsSentence(QStringView typed);

// Whether a sentence end typed at the playback position gets a time mark: the position has
// passed `minutes` since the last time mark before the caret (since 00:00:00 without one).
// Never for 0 minutes.
bool periodicMarkDue(double position, std::optional<int> lastMarkSeconds, int minutes);

// The player strip's note of how far the transcript has come: the latest time mark against the
// recording's length, "已听打至 00:12:30 / 01:00:00（21%）". Empty without a mark or without a
// known length. The share is rounded, but says 100% only once the mark reaches the end.
QString progressNote(std::optional<int> latestMarkSeconds, double lengthSeconds);
