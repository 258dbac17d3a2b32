#pragma once

#include "journal/gap_text.h"
#include "journal/journal_format.h"

#include <QLockFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Where a journal's whole form (its records, without the magic that the file already starts
// with) can be written over the file's own records when the disk has no room for a new file:
// from the last record boundary at which it fits within the file's size, so that until it is
// written the records before that boundary still replay. -1 when it fits from none.
// boundaries: ascending offsets at which whole records end (the magic's end among them: as long
// as the text fits in the file, it can be written).
qsizetype inPlaceWriteOffset(const std::vector<qsizetype>& boundaries, qsizetype fileSize,
                             qsizetype recordsSize);

// What the writer writes over a journal file's own records: the whole journal's records under
// a new generation (journal_format.h), then a Last record that the file is cut before once the
// block is on disk.
QByteArray inPlaceBlock(QByteArrayView whole, quint32 generation);

// The bytes of the times of the text (timing/times_file.h), made on the writer's thread from a copy:
// formatting the times of a long text takes longer than a key may wait.
using TimesBytes = std::function<QByteArray()>;

// One thing that happened to the text area's text, in the order it happened.
struct JournalOp {
    enum Kind {
        Edit,      // position, removed, text inserted, time
        Snapshot,  // the whole text, time of the change
        Recording, // text: the recording path
        Stored,    // text: the transcript path; print: the fingerprint of the text saved or loaded
        Keep,      // set the text aside in a journal of its own, when it is unsaved
        Remove,    // text: a journal to delete once everything before this is on disk
        End,       // the run ends cleanly: keep the journal if its text is unsaved, else delete it
        Place,     // place: where the typist stands in the recording of the last Recording
        Times,     // times: the times of the text, written whole beside the journal; none removes them
    };
    Kind kind = Edit;
    qint64 time = 0;
    qsizetype position = 0;
    qsizetype removed = 0;
    QString text;
    QByteArray print;
    JournalPlace place;
    TimesBytes times;
};

// Writes one run's journal on a thread of its own, so that no disk work ever runs in a key event.
// It keeps the text as the operations make it, appends their records, syncs them to disk, and
// compacts the file into a snapshot when the records outgrow the text. The journal is locked
// (path + ".lock") before its file is first made and for as long as the writer lives, so that no
// other copy of the program takes it for the journal of an ended run. When writing fails it
// reports once, goes on keeping the text in memory and tries again every few seconds by writing
// the whole journal afresh: through a new file, or, on a full disk, over the file's own records.
class JournalWriter {
public:
    // Called on the writer's thread whenever writing starts failing (false) or works again (true).
    using Health = std::function<void(bool writing)>;
    // Names a new journal file in the same folder, for a text set aside.
    using NewPath = std::function<QString()>;

    JournalWriter(QString path, Health health, NewPath newPath, int retryMs = 3000);
    // Writes what was posted, then stops. Without an End operation the journal stays as it is,
    // as after a crash.
    ~JournalWriter();

    void post(std::vector<JournalOp> ops);

    // Figures for the benchmark.
    std::atomic<qint64> bytesWritten = 0;
    std::atomic<qint64> syncs = 0;

private:
    void run();
    void process(std::vector<JournalOp>& ops);
    void apply(const JournalOp& op, QByteArray& records);
    // Appends the records, or writes the journal whole when it is new or has grown too long.
    void store(QByteArray& records);
    // Removes the journals and writes the texts set aside that waited for a working disk.
    void finishPending();
    bool append(const QByteArray& records);
    bool rewrite();
    bool rewriteInPlace(const QByteArray& whole);
    bool lockJournal();
    bool writeAside(const QString& path, const QByteArray& bytes);
    void setHealthy(bool healthy);
    JournalState currentState() const;

    const QString m_path;
    const Health m_health;
    const NewPath m_newPath;
    const int m_retryMs;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<JournalOp> m_queue;
    bool m_stopping = false;

    // Owned by the writer's thread.
    JournalState m_state; // all but the text, which m_text holds
    GapText m_text;
    int m_fd = -1;
    bool m_healthy = true;
    bool m_ended = false;
    qsizetype m_logBytes = 0;            // appended since the file was last written whole
    std::vector<qsizetype> m_boundaries; // where whole records end in the file, ascending
    quint32 m_generation = 0;            // of the records appended now (journal_format.h)
    QLockFile m_lock;
    std::vector<QString> m_toRemove;
    std::vector<std::pair<QString, QByteArray>> m_asideUnwritten;

    std::thread m_thread;
};
