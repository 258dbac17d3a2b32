#include "journal/journal_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Records since the last whole write may grow to this, or to the text's own size, before the
// journal is compacted into one snapshot.
constexpr qsizetype kSmallestCompaction = 256 * 1024;

int openFile(const QString& path, int flags) {
#ifdef _WIN32
    return ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
#endif
}

void closeFile(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const auto written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool syncFile(int fd) {
#ifdef _WIN32
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// Replaces target by source in one step; on POSIX the folder entry is synced too.
bool replaceFile(const QString& source, const QString& target) {
#ifdef _WIN32
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    int folder =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
#endif
}

// Writes the file whole under a temporary name, syncs it and puts it in place.
bool writeWholeDurably(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString temporary = path + QStringLiteral(".new");
    int fd = openFile(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && syncFile(fd);
    closeFile(fd);
    if (!written || !replaceFile(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

JournalWriter::JournalWriter(QString path, Health health, NewPath newPath, int retryMs)
    : m_path(std::move(path))
    , m_health(std::move(health))
    , m_newPath(std::move(newPath))
    , m_retryMs(retryMs)
    , m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    closeFile(m_fd);
}

void JournalWriter::post(std::vector<JournalOp> ops) {
    if (ops.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            m_queue = std::move(ops);
        else
            std::move(ops.begin(), ops.end(), std::back_inserter(m_queue));
    }
    m_wake.notify_one();
}

void JournalWriter::run() {
    using Clock = std::chrono::steady_clock;
    const auto retry = std::chrono::milliseconds(m_retryMs);
    auto lastAttempt = Clock::now();
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto woken = [this] { return !m_queue.empty() || m_stopping; };
        if (!m_healthy && !m_ended)
            m_wake.wait_for(lock, retry, woken);
        else
            m_wake.wait(lock, woken);
        std::vector<JournalOp> ops = std::move(m_queue);
        m_queue.clear();
        const bool stopping = m_stopping;
        lock.unlock();

        const bool wasHealthy = m_healthy;
        process(ops);
        if (wasHealthy && !m_healthy)
            lastAttempt = Clock::now();
        else if (!m_healthy && !m_ended && (stopping || Clock::now() - lastAttempt >= retry)) {
            lastAttempt = Clock::now();
            if (rewrite())
                finishPending();
        }

        lock.lock();
        if (stopping && m_queue.empty())
            return;
    }
}

JournalState JournalWriter::currentState() const {
    JournalState state = m_state;
    state.text = m_text.toString();
    return state;
}

void JournalWriter::process(std::vector<JournalOp>& ops) {
    QByteArray records;
    for (const JournalOp& op : ops) {
        if (m_ended)
            break;
        switch (op.kind) {
        case JournalOp::Keep: {
            JournalState aside = currentState();
            if (!aside.holdsUnsavedText())
                break;
            aside.ended = true;
            const QString path = m_newPath();
            const QByteArray bytes = compactJournal(aside);
            if (!writeWholeDurably(path, bytes))
                m_asideUnwritten.emplace_back(path, bytes);
            break;
        }
        case JournalOp::Remove:
            m_toRemove.push_back(op.text);
            break;
        case JournalOp::End:
            if (currentState().holdsUnsavedText()) {
                m_state.ended = true;
                records += endRecord(op.time);
                if (m_healthy)
                    store(records);
                else
                    rewrite();
            } else {
                closeFile(m_fd);
                QFile::remove(m_path);
            }
            m_ended = true;
            break;
        default:
            apply(op, records);
        }
    }
    if (!m_ended && m_healthy)
        store(records);
    if (m_healthy)
        finishPending();
}

void JournalWriter::store(QByteArray& records) {
    if (m_fd < 0)
        rewrite();
    else if (!records.isEmpty() && append(records) &&
             m_logBytes > std::max(kSmallestCompaction, 2 * m_text.size()))
        rewrite();
    records.clear();
}

void JournalWriter::finishPending() {
    // Journals whose text this one now holds go only once it is on disk.
    for (const QString& path : m_toRemove)
        QFile::remove(path);
    m_toRemove.clear();
    auto unwritten = std::move(m_asideUnwritten);
    m_asideUnwritten.clear();
    for (auto& [path, bytes] : unwritten)
        if (!writeWholeDurably(path, bytes))
            m_asideUnwritten.emplace_back(path, bytes);
}

void JournalWriter::apply(const JournalOp& op, QByteArray& records) {
    switch (op.kind) {
    case JournalOp::Edit:
        if (!m_text.replace(op.position, op.removed, op.text)) {
            // Never expected: the text area and the journal disagree. The next whole write
            // cannot repair it either, so the edit is dropped rather than the journal broken.
            return;
        }
        m_state.lastChange = op.time;
        m_state.ended = false;
        records += editRecord(op.time, op.position, op.removed, op.text);
        return;
    case JournalOp::Snapshot:
        m_text = GapText(op.text);
        m_state.lastChange = op.time;
        m_state.ended = false;
        records += snapshotRecord(op.time, op.text);
        return;
    case JournalOp::Recording:
        m_state.recordingPath = op.text;
        records += recordingRecord(op.text);
        return;
    case JournalOp::Stored:
        m_state.transcriptPath = op.text;
        m_state.storedPrint = op.print;
        records += storedRecord(op.print, op.text);
        return;
    default:
        return;
    }
}

bool JournalWriter::append(const QByteArray& records) {
    if (!writeAll(m_fd, records) || !syncFile(m_fd)) {
        closeFile(m_fd);
        setHealthy(false);
        return false;
    }
    m_logBytes += records.size();
    bytesWritten += records.size();
    ++syncs;
    return true;
}

bool JournalWriter::rewrite() {
    const QByteArray whole = compactJournal(currentState());
    closeFile(m_fd);
    if (!writeWholeDurably(m_path, whole) || (m_fd = openFile(m_path, O_WRONLY | O_APPEND)) < 0) {
        setHealthy(false);
        return false;
    }
    m_logBytes = 0;
    bytesWritten += whole.size();
    ++syncs;
    setHealthy(true);
    return true;
}

void JournalWriter::setHealthy(bool healthy) {
    if (healthy == m_healthy)
        return;
    m_healthy = healthy;
    if (m_health)
        m_health(healthy);
}
