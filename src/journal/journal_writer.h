#pragma once

#include "journal/gap_text.h"
#include "journal/journal_format.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
    };
    Kind kind = Edit;
    qint64 time = 0;
    qsizetype position = 0;
    qsizetype removed = 0;
    QString text;
    QByteArray print;
};

// Writes one run's journal on a thread of its own, so that no disk work ever runs in a key event.
// It keeps the text as the operations make it, appends their records, syncs them to disk, and
// compacts the file into a snapshot when the records outgrow the text. When writing fails it
// reports once, goes on keeping the text in memory and tries again every few seconds by writing
// the whole journal afresh.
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
    qsizetype m_logBytes = 0; // appended since the file was last written whole
    std::vector<QString> m_toRemove;
    std::vector<std::pair<QString, QByteArray>> m_asideUnwritten;

    std::thread m_thread;
};
