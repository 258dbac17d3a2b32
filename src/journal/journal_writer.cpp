#include "journal/journal_writer.h"

#include "journal/journal_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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

// The journal folder holds confidential text: only its owner may enter it.
bool makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
#ifndef _WIN32
    ::chmod(QFile::encodeName(folder).constData(), 0700);
#endif
    return true;
}

// A new file of our own: never one that is there already, never through a link planted there.
// A leftover of an earlier write under that name is removed first (a link itself, not its target).
int createNewFile(const QString& path) {
#ifdef _WIN32
    const int flags = O_WRONLY | O_CREAT | O_EXCL;
#else
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
#endif
    int fd = openFile(path, flags);
    if (fd < 0 && errno == EEXIST && QFile::remove(path))
        fd = openFile(path, flags);
    return fd;
}

// Writes the file whole under a temporary name, syncs it and puts it in place.
bool writeWholeDurably(const QString& path, const QByteArray& bytes) {
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return false;
    const QString temporary = path + QStringLiteral(".new");
    int fd = createNewFile(temporary);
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

qsizetype inPlaceWriteOffset(const std::vector<qsizetype>& boundaries, qsizetype fileSize,
                             qsizetype recordsSize) {
    for (auto at = boundaries.rbegin(); at != boundaries.rend(); ++at)
        if (*at + recordsSize <= fileSize)
            return *at;
    return -1;
}

QByteArray inPlaceBlock(QByteArrayView whole, quint32 generation) {
    return generationRecord(generation) + inGeneration(whole.sliced(kJournalMagic.size()), generation) +
           lastRecord(generation);
}

JournalWriter::JournalWriter(QString path, Health health, NewPath newPath, int retryMs)
    : m_path(std::move(path))
    , m_health(std::move(health))
    , m_newPath(std::move(newPath))
    , m_retryMs(retryMs)
    , m_lock(m_path + QStringLiteral(".lock"))
    , m_thread([this] { run(); }) {
    m_lock.setStaleLockTime(0);
}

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
            // Its times go with it, as they were last kept; lost with them where the disk fails.
            const QByteArray times = readJournalTimes(m_path);
            if (!times.isEmpty())
                writeWholeDurably(journalTimesPath(path), times);
            break;
        }
        case JournalOp::Times: {
            // Only a copy: where it cannot be written, the text is still kept, without its times.
            const QByteArray times = op.times ? op.times() : QByteArray();
            if (times.isEmpty())
                QFile::remove(journalTimesPath(m_path));
            else
                writeWholeDurably(journalTimesPath(m_path), times);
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
                QFile::remove(journalTimesPath(m_path));
                QFile::remove(m_path);
            }
            m_ended = true;
            break;
        default:
            apply(op, records);
            // Edits far apart would make the journal's replay cost more than the edits did.
            if (m_healthy && m_text.moved() > gapMoveBudget(m_text.size())) {
                store(records);
                if (m_text.moved() > 0)
                    rewrite();
            }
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
        removeJournal(path);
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
        m_state.setRecording(op.text);
        records += recordingRecord(op.text);
        return;
    case JournalOp::Place:
        m_state.place = op.place;
        records += placeRecord(op.place);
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
    const QByteArray sealed = m_generation == 0 ? records : inGeneration(records, m_generation);
    if (!writeAll(m_fd, sealed) || !syncFile(m_fd)) {
        closeFile(m_fd);
        setHealthy(false);
        return false;
    }
    m_boundaries.push_back(m_boundaries.back() + sealed.size());
    m_logBytes += sealed.size();
    bytesWritten += sealed.size();
    ++syncs;
    return true;
}

bool JournalWriter::rewrite() {
    const QByteArray whole = compactJournal(currentState());
    closeFile(m_fd);
    if (!lockJournal()) {
        setHealthy(false);
        return false;
    }
    if (writeWholeDurably(m_path, whole)) {
        m_generation = 0;
        m_boundaries = recordEnds(whole);
        m_boundaries.insert(m_boundaries.begin(), kJournalMagic.size());
        m_logBytes = 0;
    } else if (!rewriteInPlace(whole)) {
        setHealthy(false);
        return false;
    }
    if ((m_fd = openFile(m_path, O_WRONLY | O_APPEND)) < 0) {
        setHealthy(false);
        return false;
    }
    m_text.resetMoved();
    bytesWritten += whole.size();
    ++syncs;
    setHealthy(true);
    return true;
}

bool JournalWriter::rewriteInPlace(const QByteArray& whole) {
#ifdef _WIN32
    Q_UNUSED(whole);
    return false;
#else
    if (m_boundaries.empty())
        return false;
    // A generation above every one in the file, even when an earlier try died half-way.
    const quint32 generation = ++m_generation;
    const QByteArray block = inPlaceBlock(whole, generation);
    const qsizetype kept = block.size() - lastRecord(generation).size(); // the file is cut after it
    int fd = openFile(m_path, O_RDWR);
    if (fd < 0)
        return false;
    const qsizetype fileSize = qsizetype(::lseek(fd, 0, SEEK_END));
    const qsizetype at = inPlaceWriteOffset(m_boundaries, fileSize, block.size());
    if (at < 0) {
        closeFile(fd);
        return false;
    }
    // Until the block is written the records before `at` replay; once it is, the replay ends with
    // it, and the old bytes after it are left over until the file is cut.
    while (!m_boundaries.empty() && m_boundaries.back() > at)
        m_boundaries.pop_back();
    const bool written = ::lseek(fd, at, SEEK_SET) == at && writeAll(fd, block) && syncFile(fd);
    if (written) {
        const QByteArray records = kJournalMagic.toByteArray() + block.first(kept);
        for (const qsizetype end : recordEnds(records))
            m_boundaries.push_back(at + end - kJournalMagic.size());
    }
    // Records appended after left-over bytes would never replay: the file must be cut first.
    const bool cut = written && ::ftruncate(fd, at + kept) == 0 && syncFile(fd);
    closeFile(fd);
    if (!cut)
        return false;
    // The next compaction writes it whole again, through a new file, once there is room.
    m_logBytes = at + kept;
    return true;
#endif
}

bool JournalWriter::lockJournal() {
    if (m_lock.isLocked())
        return true;
    return makePrivateFolder(QFileInfo(m_path).absolutePath()) && m_lock.tryLock(0);
}

void JournalWriter::setHealthy(bool healthy) {
    if (healthy == m_healthy)
        return;
    m_healthy = healthy;
    if (m_health)
        m_health(healthy);
}
