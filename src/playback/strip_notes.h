#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How long a note stands in the player strip's line, and how it gives way there.
enum class NoteKind {
    // Until its source clears it: a state of the program (the listening aids in use).
    Lasting,
    // Lasting, and never cut short: the other notes give way first (未保存).
    Kept,
    // Until its source clears it or another recording opens (上次听到…).
    OfRecording,
    // What was just done (已修正, 已替换, 已导出, 识别完成): gone a few seconds later, at the next
    // key typed in the text, or when another recording opens, whichever comes first.
    Confirmation,
};

// The notes of the strip's line, one a source: set, cleared and let go by the rules of their
// kinds. Times are milliseconds of any steady clock.
class StripNotes {
public:
    static constexpr qint64 kConfirmationMs = 6000;

    // Sets or replaces the note of a source (empty clears it): after the notes of its place,
    // before those of a higher one; a note replaced keeps its spot. A confirmation set again, even
    // with the same text, counts its time afresh. True when the texts changed.
    bool set(const QString& source, const QString& text, int place, NoteKind kind, qint64 now);
    // Another recording opened: its notes and the confirmations go.
    bool recordingChanged();
    // A key was typed in the text: the confirmations go.
    bool keyTyped();
    // The confirmations whose time is up at now go.
    bool expire(qint64 now);
    // When the next confirmation's time is up; nothing while there is none.
    std::optional<qint64> nextExpiry() const;

    // The notes that may be cut short, and those never cut, each in their order.
    QStringList cuttable() const;
    QStringList kept() const;

    void setConfirmationMs(qint64 ms) { m_confirmationMs = ms; }

private:
    struct Note {
        QString source;
        QString text;
        int place = 0;
        NoteKind kind = NoteKind::Lasting;
        qint64 until = 0; // a confirmation's end
    };
    QList<Note> m_notes;
    qint64 m_confirmationMs = kConfirmationMs;
};
