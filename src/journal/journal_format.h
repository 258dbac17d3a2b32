#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The journal of the text area: a file that starts with kJournalMagic and then holds records, each
//   type (1 byte) | payload length (4 bytes, little-endian) | CRC-32 of type, length and payload (4 bytes) |
//   payload.
// Replaying the records from the start gives the text and what is known about it. A record cut
// short by a crash, or one whose checksum does not match, ends the replay: the text is then what
// the whole records before it made. So does an edit that would move the text beyond the gap
// budget (gap_text.h), which only a crafted file reaches: replaying costs about what the edits do.

inline constexpr QByteArrayView kJournalMagic = "TAVRILO-JOURNAL/1\n";

enum class JournalRecord : quint8 {
    Edit = 1,      // time of the change (8), position (4), removed length (4), inserted text
    Snapshot = 2,  // time of the last change (8), the whole text
    Recording = 3, // the recording path at the time
    Stored = 4,    // fingerprint of the text saved or loaded (20), the transcript file's path
    End = 5,       // time (8): the run ended cleanly, or the text was set aside on purpose
};

// Text is stored as UTF-16 little-endian; positions and lengths count UTF-16 code units, as the
// text area does. Times are milliseconds since the epoch (UTC).
QByteArray journalRecord(JournalRecord type, QByteArrayView payload);
QByteArray editRecord(qint64 time, qsizetype position, qsizetype removed, const QString& inserted);
QByteArray snapshotRecord(qint64 time, const QString& text);
QByteArray recordingRecord(const QString& path);
QByteArray storedRecord(const QByteArray& fingerprint, const QString& transcriptPath);
QByteArray endRecord(qint64 time);

// What identifies a saved text without keeping it: SHA-1 of its UTF-16 code units.
QByteArray textFingerprint(const QString& text);

struct JournalState {
    bool isJournal = false; // starts with the magic
    bool intact = false;    // every byte was part of a whole, valid record
    // A whole record was wrong (its checksum, type or contents), or replaying the edits would
    // have cost more than the program's own writer ever lets them: not just cut short by a crash.
    bool damaged = false;
    QString text;
    QString recordingPath;
    QString transcriptPath;   // last saved or loaded
    QByteArray storedPrint;   // fingerprint of that transcript's text; empty when none
    qint64 lastChange = 0;    // 0 when the text never changed
    bool ended = false;       // the run ended cleanly, or the text was set aside
    qsizetype wholeBytes = 0; // bytes up to the end of the last whole record

    // The text is worth offering back: not empty, and not what was last saved or loaded.
    bool holdsUnsavedText() const;
};

JournalState replayJournal(QByteArrayView bytes);

// A fresh journal holding state in as few records as possible: the compaction of a long one.
QByteArray compactJournal(const JournalState& state);
