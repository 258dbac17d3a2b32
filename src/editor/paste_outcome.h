#pragma once

#include <QString>

// What a paste does with what the clipboard delivered.
enum class PasteOutcome {
    Insert,  // the text goes in whole
    Nothing, // the clipboard holds no text: nothing happens
    Failed,  // text was promised or long waited for and did not come: nothing changes, the typist is told
};

// A clipboard owned by another program answers through the display server; when the owner is
// busy or stops answering, the toolkit gives up after a few seconds and delivers nothing.
// Such an answer, or a text format that came with no text, counts as a failed paste.
PasteOutcome pasteOutcome(bool textPromised, const QString& text, qint64 waitedMs);

// A wait this long for an empty answer is no empty clipboard but an owner that did not answer.
inline constexpr qint64 kClipboardGaveUpMs = 2000;
