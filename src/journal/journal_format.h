#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// The journal of the text area: a file that starts with kJournalMagic and then holds records, each
//   type (1 byte) | payload length (4 bytes, little-endian) | CRC-32 of type, length and payload (4 bytes) |
//   payload.
// Replaying the records from the start gives the text and what is known about it. A record cut
// short by a crash, or one whose checksum does not match, ends the replay: the text is then what
// the whole records before it made. So does an edit that would move the text beyond the gap
// budget (gap_text.h), which only a crafted file reaches: replaying costs about what the edits do.
//
// A journal written over its own records (a full disk leaves no room for a new file) starts its
// new records with a Generation record: it and every record after it carry their checksum under
// that generation (the CRC's register starts at ~generation instead of ~0). The old records that
// the new ones did not cover were written under an earlier generation, and the CRC of the same
// bytes from two different starting registers always differs (each byte's step is a bijection
// of the register), so no old record is ever taken for a new one: the replay ends where the new
// records end, whatever of them reached the disk before a crash. The new records are followed by
// a Last record until the file is cut after them, so that a file written whole but not yet cut
// replays without a fault.

inline constexpr QByteArrayView kJournalMagic = "TAVRILO-JOURNAL/1\n";

enum class JournalRecord : quint8 {
    Edit = 1,       // time of the change (8), position (4), removed length (4), inserted text
    Snapshot = 2,   // time of the last change (8), the whole text
    Recording = 3,  // the recording path at the time
    Stored = 4,     // fingerprint of the text saved or loaded (20), the transcript file's path
    End = 5,        // time (8): the run ended cleanly, or the text was set aside on purpose
    Generation = 6, // the generation (4) of this record and those that follow; it only ever rises
    Last = 7,       // nothing: the bytes after it are left over from records written over
    Place = 8,      // playback position in milliseconds (8), caret (4): where the typist stood
};

// Where the typist stood in the recording: the playback position and the caret in the text.
// It belongs to the recording of the Recording record before it: another recording forgets it.
struct JournalPlace {
    double position = 0; // seconds
    int caret = 0;       // in UTF-16 code units

    bool operator==(const JournalPlace&) const = default;
};

// Text is stored as UTF-16 little-endian; positions and lengths count UTF-16 code units, as the
// text area does. Times are milliseconds since the epoch (UTC).
QByteArray journalRecord(JournalRecord type, QByteArrayView payload);
QByteArray editRecord(qint64 time, qsizetype position, qsizetype removed, const QString& inserted);
QByteArray snapshotRecord(qint64 time, const QString& text);
QByteArray recordingRecord(const QString& path);
QByteArray storedRecord(const QByteArray& fingerprint, const QString& transcriptPath);
QByteArray endRecord(qint64 time);
QByteArray placeRecord(const JournalPlace& place);
QByteArray generationRecord(quint32 generation);
QByteArray lastRecord(quint32 generation);
// The same records with their checksums under another generation.
QByteArray inGeneration(QByteArrayView records, quint32 generation);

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
    QString transcriptPath; // last saved or loaded
    QByteArray storedPrint; // fingerprint of that transcript's text; empty when none
    qint64 lastChange = 0;  // 0 when the text never changed
    bool ended = false;     // the run ended cleanly, or the text was set aside
    // Where the typist stood in the recording; unknown in a journal written before it was kept,
    // and until the recording was played.
    std::optional<JournalPlace> place;
    // Bytes that belong to the journal: up to the end of the last whole record, or all of them
    // after a Last record.
    qsizetype wholeBytes = 0;

    // The text is worth offering back: not empty, and not what was last saved or loaded.
    bool holdsUnsavedText() const;
    // The place of one recording is none of another's.
    void setRecording(const QString& path);
};

JournalState replayJournal(QByteArrayView bytes);

// Where the records of journal bytes that the writer made end, in order, after the magic's end.
std::vector<qsizetype> recordEnds(QByteArrayView bytes);

// A fresh journal holding state in as few records as possible: the compaction of a long one.
QByteArray compactJournal(const JournalState& state);
