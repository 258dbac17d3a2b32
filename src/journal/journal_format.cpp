/*
 * Encodes and reads back the journal. After kJournalMagic come records, each with a 9-byte header
 * (a type byte, a little-endian payload length and a CRC-32) followed by a payload of
 * little-endian fields and UTF-16 text. The builders make single records. replayJournal() walks
 * the records in order and feeds each to apply(), which rebuilds the text in a GapText and fills a
 * JournalState; it stops at the first short, damaged or leftover record. compactJournal() writes a
 * state back as a few records that replay to it.
 */
#include "journal/journal_format.h"

#include "journal/gap_text.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr qsizetype kHeaderBytes = 9;
// Beyond any recording (some thirty years): a place further on is damage.
constexpr qint64 kLongestPositionMs = qint64(1e12);

// Table-driven reflected CRC-32 whose start value is the complement of the generation. Generation
// 0 gives the plain CRC-32, and a record checksummed in one generation does not, in general, match
// another generation's check.
quint32 crc32(QByteArrayView head, QByteArrayView payload, quint32 generation = 0) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = ~generation;
    for (QByteArrayView part : {head, payload})
        for (const char byte : part)
            crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

template <typename T> void put(QByteArray& out, T value) {
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// Reads one little-endian value and moves the view past it; when too few bytes remain, it leaves
// both the view and the value untouched.
template <typename T> bool take(QByteArrayView& in, T& value) {
    if (in.size() < qsizetype(sizeof(T)))
        return false;
    value = qFromLittleEndian<T>(in.data());
    in = in.sliced(sizeof(T));
    return true;
}

void putText(QByteArray& out, const QString& text) {
    for (const QChar unit : text)
        put<quint16>(out, unit.unicode());
}

// The whole view is read as little-endian UTF-16 units; an odd byte count is damage, and no bytes
// give an empty text.
bool takeText(QByteArrayView in, QString& text) {
    if (in.size() % 2 != 0)
        return false;
    text.resize(in.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(in.data() + 2 * i));
    return true;
}

// The state while replaying: the text as a gap buffer, turned into a string once at the end.
struct Replay {
    JournalState state;
    GapText text;
    qsizetype largestText = 0; // since the last snapshot

    // The writer writes the journal whole before its edits move the gap beyond the budget; the
    // replay's gap starts elsewhere than the writer's, which costs one more move of the text.
    bool withinBudget() {
        largestText = std::max(largestText, text.size());
        // Example: for a 1000-unit text the replay may move 4000 + 4194304 + 2000 + 1024 units
        // before the journal counts as damaged.
        return text.moved() <= gapMoveBudget(largestText) + 2 * qint64(largestText) + 1024;
    }
};

// Applies one record; false when its payload makes no sense (changing nothing) or an edit went
// past the gap budget, which ends the replay as damage does.
bool apply(Replay& replay, JournalRecord type, QByteArrayView payload) {
    JournalState& state = replay.state;
    switch (type) {
    // The payload holds an 8-byte time, a 4-byte position, a 4-byte count removed, and then the
    // inserted units. An edit reopens a journal that an End record had closed.
    case JournalRecord::Edit: {
        qint64 time = 0;
        quint32 position = 0;
        quint32 removed = 0;
        QString inserted;
        if (!take(payload, time) || !take(payload, position) || !take(payload, removed) ||
            !takeText(payload, inserted) || !replay.text.replace(position, removed, inserted) ||
            !replay.withinBudget())
            return false;
        state.lastChange = time;
        state.ended = false;
        return true;
    }
    case JournalRecord::Snapshot: {
        qint64 time = 0;
        QString text;
        if (!take(payload, time) || !takeText(payload, text))
            return false;
        // A fresh GapText also sets the moved count back to zero, so the budget counts from this
        // snapshot.
        replay.text = GapText(text);
        replay.largestText = text.size();
        state.lastChange = time;
        return true;
    }
    case JournalRecord::Recording: {
        QString path;
        if (!takeText(payload, path))
            return false;
        state.setRecording(path);
        return true;
    }
    case JournalRecord::Place: {
        // Bytes after the caret are left for more of the place.
        qint64 positionMs = 0;
        quint32 caret = 0;
        // Positions are whole milliseconds; a negative or too distant position, or a caret beyond
        // int, is damage.
        if (!take(payload, positionMs) || !take(payload, caret) || positionMs < 0 ||
            positionMs > kLongestPositionMs || caret > quint32(std::numeric_limits<int>::max()))
            return false;
        state.place = JournalPlace{double(positionMs) / 1000, int(caret)};
        return true;
    }
    case JournalRecord::Stored: {
        QString path;
        // The first 20 bytes are the fingerprint of the saved text, and the rest is the transcript
        // path.
        if (payload.size() < 20 || !takeText(payload.sliced(20), path))
            return false;
        state.storedPrint = payload.first(20).toByteArray();
        state.transcriptPath = path;
        return true;
    }
    case JournalRecord::End: {
        qint64 time = 0;
        if (!take(payload, time))
            return false;
        state.ended = true;
        return true;
    }
    // replayJournal() handles these two types itself, so apply() refuses them.
    case JournalRecord::Generation: // the replay's own
    case JournalRecord::Last:
        return false;
    }
    return false;
}

QByteArray recordInGeneration(JournalRecord type, QByteArrayView payload, quint32 generation) {
    QByteArray head;
    head.reserve(kHeaderBytes + payload.size());
    put<quint8>(head, quint8(type));
    put<quint32>(head, quint32(payload.size()));
    // The CRC covers the 5 head bytes and the payload, and it is placed between them.
    const quint32 crc = crc32(head, payload, generation);
    QByteArray record = head;
    put<quint32>(record, crc);
    record.append(payload);
    return record;
}

// The record at `at`: its type, its payload and where it ends; nothing when the bytes left are
// too few for its header or its length.
struct RecordAt {
    quint8 type = 0;
    QByteArrayView head;
    QByteArrayView payload;
    quint32 crc = 0;
    qsizetype end = 0;
};

// Does not check the CRC, leaving the caller to decide what a mismatch means. Example: with 12
// bytes left at `at` and a length of 4, it gives nothing, since 9 + 4 > 12.
std::optional<RecordAt> recordAt(QByteArrayView bytes, qsizetype at) {
    if (bytes.size() - at < kHeaderBytes)
        return std::nullopt;
    RecordAt record;
    record.head = bytes.sliced(at, 5);
    record.type = quint8(record.head[0]);
    const quint32 length = qFromLittleEndian<quint32>(record.head.data() + 1);
    record.crc = qFromLittleEndian<quint32>(bytes.data() + at + 5);
    if (length > quint64(bytes.size() - at - kHeaderBytes))
        return std::nullopt;
    record.payload = bytes.sliced(at + kHeaderBytes, length);
    record.end = at + kHeaderBytes + length;
    return record;
}

} // namespace

QByteArray journalRecord(JournalRecord type, QByteArrayView payload) {
    return recordInGeneration(type, payload, 0);
}

QByteArray editRecord(qint64 time, qsizetype position, qsizetype removed, const QString& inserted) {
    QByteArray payload;
    payload.reserve(16 + 2 * inserted.size());
    put<qint64>(payload, time);
    put<quint32>(payload, quint32(position));
    put<quint32>(payload, quint32(removed));
    putText(payload, inserted);
    return journalRecord(JournalRecord::Edit, payload);
}

QByteArray snapshotRecord(qint64 time, const QString& text) {
    QByteArray payload;
    payload.reserve(8 + 2 * text.size());
    put<qint64>(payload, time);
    putText(payload, text);
    return journalRecord(JournalRecord::Snapshot, payload);
}

QByteArray recordingRecord(const QString& path) {
    QByteArray payload;
    putText(payload, path);
    return journalRecord(JournalRecord::Recording, payload);
}

QByteArray storedRecord(const QByteArray& fingerprint, const QString& transcriptPath) {
    // The fingerprint is cut or padded with zero bytes to exactly 20, the width apply() reads
    // back.
    QByteArray payload = fingerprint.leftJustified(20, '\0', true);
    putText(payload, transcriptPath);
    return journalRecord(JournalRecord::Stored, payload);
}

QByteArray endRecord(qint64 time) {
    QByteArray payload;
    put<qint64>(payload, time);
    return journalRecord(JournalRecord::End, payload);
}

QByteArray placeRecord(const JournalPlace& place) {
    QByteArray payload;
    // Seconds become rounded milliseconds, and a negative position or caret is written as zero.
    put<qint64>(payload, std::llround(std::max(0.0, place.position) * 1000));
    put<quint32>(payload, quint32(std::max(0, place.caret)));
    return journalRecord(JournalRecord::Place, payload);
}

QByteArray generationRecord(quint32 generation) {
    QByteArray payload;
    put<quint32>(payload, generation);
    // Checksummed in the generation it opens, so replay can verify it before switching to that
    // generation.
    return recordInGeneration(JournalRecord::Generation, payload, generation);
}

QByteArray lastRecord(quint32 generation) {
    return recordInGeneration(JournalRecord::Last, {}, generation);
}

// Re-encodes already framed records (no magic in front) under another generation, stopping at the
// first record whose header or payload is cut short.
QByteArray inGeneration(QByteArrayView records, quint32 generation) {
    QByteArray out;
    out.reserve(records.size());
    qsizetype at = 0;
    while (const std::optional<RecordAt> record = recordAt(records, at)) {
        out += recordInGeneration(JournalRecord(record->type), record->payload, generation);
        at = record->end;
    }
    return out;
}

// Gives the offsets where each complete record ends, found from the lengths alone without checking
// CRCs; the list is empty when the magic is missing.
std::vector<qsizetype> recordEnds(QByteArrayView bytes) {
    std::vector<qsizetype> ends;
    if (!bytes.startsWith(kJournalMagic))
        return ends;
    qsizetype at = kJournalMagic.size();
    while (const std::optional<RecordAt> record = recordAt(bytes, at)) {
        ends.push_back(record->end);
        at = record->end;
    }
    return ends;
}

// SHA-1 over the raw UTF-16 units as they lie in memory, giving 20 bytes, the width that
// storedRecord() keeps.
QByteArray textFingerprint(const QString& text) {
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2),
        QCryptographicHash::Sha1);
}

bool JournalState::holdsUnsavedText() const {
    return !text.isEmpty() && textFingerprint(text) != storedPrint;
}

void JournalState::setRecording(const QString& path) {
    // A different recording drops the place, which belonged to the old one.
    if (path != recordingPath)
        place.reset();
    recordingPath = path;
}

JournalState replayJournal(QByteArrayView bytes) {
    Replay replay;
    JournalState& state = replay.state;
    if (bytes.startsWith(kJournalMagic)) {
        state.isJournal = true;
        qsizetype at = kJournalMagic.size();
        state.wholeBytes = at;
        quint32 generation = 0;
        std::vector<quint32> earlier; // the generations that came before this one
        while (const std::optional<RecordAt> record = recordAt(bytes, at)) {
            // Records left over from before the journal was written over its own records end
            // the replay: they are no damage, only what the new records did not cover.
            const auto leftOver = [&] {
                return std::any_of(earlier.begin(), earlier.end(), [&](quint32 old) {
                    return crc32(record->head, record->payload, old) == record->crc;
                });
            };
            // A Generation record must hold exactly its new number and must check under that
            // number. Only a larger number is followed; a smaller or equal one ends the replay
            // without marking damage.
            if (record->type == quint8(JournalRecord::Generation)) {
                quint32 next = 0;
                QByteArrayView payload = record->payload;
                if (!take(payload, next) || !payload.isEmpty() ||
                    crc32(record->head, record->payload, next) != record->crc) {
                    state.damaged = !leftOver();
                    break;
                }
                if (next <= generation)
                    break;
                // Kept so that leftOver() can tell records from an earlier pass over the same file
                // apart from damage.
                earlier.push_back(generation);
                generation = next;
            } else if (crc32(record->head, record->payload, generation) != record->crc) {
                state.damaged = !leftOver();
                break;
            } else if (record->type == quint8(JournalRecord::Last)) {
                if (!record->payload.isEmpty())
                    state.damaged = true;
                else
                    state.wholeBytes = bytes.size(); // what follows is no part of the journal
                break;
            } else if (record->type < quint8(JournalRecord::Edit) ||
                       record->type > quint8(JournalRecord::Place) ||
                       !apply(replay, JournalRecord(record->type), record->payload)) {
                // Types outside Edit..Place, and payloads that apply() refuses, are damage.
                state.damaged = true;
                break;
            }
            at = record->end;
            // Advances only past records that were applied, so it ends at the first byte not
            // replayed.
            state.wholeBytes = at;
        }
        // Holds only when every byte was replayed or a proper Last record ended the records.
        state.intact = state.wholeBytes == bytes.size();
    }
    state.text = replay.text.toString();
    return std::move(state);
}

// The order matters. Recording comes before Place, because replaying a Recording can clear the
// place. End comes after the snapshot, so the state replays as ended. All records go in generation
// 0, with no Generation record.
QByteArray compactJournal(const JournalState& state) {
    QByteArray out = kJournalMagic.toByteArray();
    if (!state.recordingPath.isEmpty())
        out += recordingRecord(state.recordingPath);
    if (state.place)
        out += placeRecord(*state.place);
    if (!state.storedPrint.isEmpty())
        out += storedRecord(state.storedPrint, state.transcriptPath);
    // The snapshot carries lastChange as its time, so a replay gives back the same lastChange.
    out += snapshotRecord(state.lastChange, state.text);
    if (state.ended)
        out += endRecord(state.lastChange);
    return out;
}
