/*
 * Keeps one note per source in a list ordered by place. set adds, replaces or clears a note, and
 * the other methods drop notes by kind. Each mutator returns whether anything changed, so the
 * caller knows when to redraw. Only confirmations carry an end time: expire removes those due, and
 * nextExpiry gives the earliest one for a timer.
 */
#include "playback/strip_notes.h"

#include <algorithm>

// Notes are found by source only; when a note is replaced, the place passed in is ignored.
bool StripNotes::set(const QString& source, const QString& text, int place, NoteKind kind, qint64 now) {
    const auto at =
        std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& note) { return note.source == source; });
    if (text.isEmpty()) {
        if (at == m_notes.end())
            return false;
        m_notes.erase(at);
        return true;
    }
    // For example, now 1000 with the default 6000 ms gives until 7000; other kinds keep 0.
    const qint64 until = kind == NoteKind::Confirmation ? now + m_confirmationMs : 0;
    if (at != m_notes.end()) {
        // Only the text and whether the note is kept decide the lists shown, so a new deadline
        // alone returns false.
        const bool changed = at->text != text || (at->kind == NoteKind::Kept) != (kind == NoteKind::Kept);
        at->text = text;
        at->kind = kind;
        at->until = until;
        return changed;
    }
    // Inserted before the first note of a higher place, so equal places keep their order of
    // arrival.
    const auto before =
        std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& note) { return note.place > place; });
    m_notes.insert(before, {source, text, place, kind, until});
    return true;
}

bool StripNotes::recordingChanged() {
    return m_notes.removeIf([](const Note& note) {
        return note.kind == NoteKind::OfRecording || note.kind == NoteKind::Confirmation;
    }) > 0;
}

bool StripNotes::keyTyped() {
    return m_notes.removeIf([](const Note& note) { return note.kind == NoteKind::Confirmation; }) > 0;
}

bool StripNotes::expire(qint64 now) {
    return m_notes.removeIf([now](const Note& note) {
        // A confirmation due exactly at now goes too.
        return note.kind == NoteKind::Confirmation && note.until <= now;
    }) > 0;
}

std::optional<qint64> StripNotes::nextExpiry() const {
    std::optional<qint64> next;
    for (const Note& note : m_notes)
        if (note.kind == NoteKind::Confirmation && (!next || note.until < *next))
            next = note.until;
    return next;
}

QStringList StripNotes::cuttable() const {
    QStringList texts;
    for (const Note& note : m_notes)
        if (note.kind != NoteKind::Kept)
            texts << note.text;
    return texts;
}

QStringList StripNotes::kept() const {
    QStringList texts;
    for (const Note& note : m_notes)
        if (note.kind == NoteKind::Kept)
            texts << note.text;
    return texts;
}
