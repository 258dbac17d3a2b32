/*
 * Any text inserts; an empty answer fails if text was promised or the wait reached
 * kClipboardGaveUpMs.
 */
#include "editor/paste_outcome.h"

PasteOutcome pasteOutcome(bool textPromised, const QString& text, qint64 waitedMs) {
    if (!text.isEmpty())
        return PasteOutcome::Insert;
    if (textPromised || waitedMs >= kClipboardGaveUpMs)
        return PasteOutcome::Failed;
    return PasteOutcome::Nothing;
}
