#pragma once

#include <QString>

#include <optional>

// What the file itself says about a recording that could not be opened.
struct RecordingFileFacts {
    bool exists = true;
    bool readable = true;
};

// The reason shown for a recording the player could not open: Chinese for the common reasons
// (no such file, no permission, a format the player does not know, nothing it could decode),
// the player's own text for the rest.
QString playerFailureReason(const QString& playerReason, RecordingFileFacts facts);

// A recording that stopped well before its announced length: the note that says where it
// ended; nothing when it ended at its length, or when nothing was played.
std::optional<QString> endedEarlyNote(double endedAtSeconds, double announcedSeconds);

// How the line under the transport buttons shares its width (pixels) between the recording's
// name, the notes after it and the notes never cut short (kept) after those: the kept notes
// whole first, then the name whole whenever it fits beside the notes' shortest elided form
// (notesMinimum), or the whole notes when they are shorter; the notes take the rest. Only a name
// that does not fit so is cut short. Before kept notes, the notes take only what they show, and
// the kept notes follow them.
struct LineWidths {
    int name = 0;
    int notes = 0;
    int kept = 0;
    int keptLeft = 0;

    bool operator==(const LineWidths&) const = default;
};
LineWidths stripLineWidths(int available, int nameWidth, int notesWidth, int notesMinimum, int spacing,
                           int keptWidth = 0);
