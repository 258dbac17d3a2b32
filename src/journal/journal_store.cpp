/*
 * Manages the journal folder: it finds the journals that no live run holds, replays each with
 * replayJournal, and keeps for the list only a summary without the text. Every journal or times
 * file is read through readRegularFile, which refuses links, non-regular files and anything above
 * the size cap. Setting a journal aside rewrites it compacted with its ended flag set. Removal
 * deletes a journal together with its lock, times and ".new" leftovers. The remaining functions
 * build the Chinese list line and start-up question for unsaved texts.
 */
#include "journal/journal_store.h"

#include "journal/journal_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kSuffix = QStringLiteral(".journal");
// Far beyond any typed text kept as UTF-16, with its records.
constexpr qint64 kLargestJournalBytes = 512LL * 1024 * 1024;
constexpr int kEndingCharacters = 30;

// The bytes of a regular file no larger than a journal can be; none for anything else. Never
// follows a link and never waits: a pipe or a device named like a journal is not opened for
// reading at all.
std::optional<QByteArray> readRegularFile(const QString& path) {
#ifdef _WIN32
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kLargestJournalBytes ||
        !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // lstat looks at the name itself, so a link, pipe or device fails S_ISREG and is never opened,
    // and an oversized file is refused before any read.
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kLargestJournalBytes)
        return std::nullopt;
    // O_NOFOLLOW refuses a link swapped in after the lstat, and O_NONBLOCK keeps the open from
    // waiting on a FIFO swapped in.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    // The checks are repeated on the open descriptor, since the name may have changed between
    // lstat and open.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestJournalBytes) {
        // Read up to one byte more than it had: a file still growing is cut at the limit.
        QByteArray contents(qsizetype(status.st_size) + 1, '\0');
        qsizetype done = 0;
        // read may return fewer bytes than asked for, so it loops until the buffer is full or a
        // read returns 0 or an error.
        while (done < contents.size()) {
            const auto got = ::read(fd, contents.data() + done, size_t(contents.size() - done));
            if (got <= 0)
                break;
            done += got;
        }
        // A 100-byte file that grew reads 101 bytes and keeps them; a file already at the limit
        // that grew reads limit + 1 bytes and yields none.
        if (done <= kLargestJournalBytes) {
            contents.truncate(done);
            bytes = std::move(contents);
        }
    }
    ::close(fd);
    return bytes;
#endif
}

// Links are excluded, so the removals below touch only regular files.
bool isRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

QString localTimeText(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isLineBreak(QChar character) {
    return character == QLatin1Char('\n') || character == QLatin1Char('\r');
}

// The last characters of the text (a surrogate pair counting as one), line breaks as blanks.
QString endingOf(const QString& text, int characters) {
    // Walking back, a low surrogate right after a high one is stepped over with it. With "ab\n😀"
    // (5 units) and 2 characters, start goes 5, 3, 2, giving "… 😀".
    qsizetype start = text.size();
    for (int counted = 0; start > 0 && counted < characters; ++counted) {
        --start;
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
    }
    QString ending = text.mid(start);
    for (QChar& character : ending)
        if (isLineBreak(character))
            character = QLatin1Char(' ');
    return start > 0 ? QStringLiteral("…") + ending : ending;
}

} // namespace

QString newJournalPath(const QString& folder, const QDateTime& now, qint64 processId, int serial) {
    return QDir(folder).filePath(QStringLiteral("%1-%2-%3%4")
                                     .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmsszzz")))
                                     .arg(processId)
                                     .arg(serial)
                                     .arg(kSuffix));
}

QString journalLockPath(const QString& journalPath) {
    return journalPath + QStringLiteral(".lock");
}

QString journalTimesPath(const QString& journalPath) {
    return journalPath + QStringLiteral(".times");
}

QByteArray readJournalTimes(const QString& journalPath) {
    return readRegularFile(journalTimesPath(journalPath)).value_or(QByteArray());
}

JournalState readJournalFile(const QString& path) {
    const std::optional<QByteArray> bytes = readRegularFile(path);
    return bytes ? replayJournal(*bytes) : JournalState{};
}

StoredJournal storedJournal(const QString& path, const JournalState& state) {
    // The character count and the unsaved flag are taken from the full text before it is cleared;
    // after the clear both would see an empty text.
    StoredJournal journal{path, state, unsavedTextLength(state.text), endingOf(state.text, kEndingCharacters),
                          state.holdsUnsavedText()};
    journal.state.text.clear();
    return journal;
}

QList<StoredJournal> readIdleJournals(const QString& folder, const QString& own) {
    QList<StoredJournal> journals;
    // Links are left out and dot-named files included; the name order is what the stable sort
    // below keeps among equal times.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        // This run's journal and any held by a live run are skipped without being read.
        if (file.filePath() == own || journalIsHeld(file.filePath()))
            continue;
        const JournalState state = readJournalFile(file.filePath());
        // A damaged or cut-short journal is still listed; only a file without the magic is
        // dropped.
        if (state.isJournal)
            journals.append(storedJournal(file.filePath(), state));
    }
    // Journals that never changed (lastChange 0) sort last.
    std::stable_sort(journals.begin(), journals.end(), [](const StoredJournal& a, const StoredJournal& b) {
        return a.state.lastChange > b.state.lastChange;
    });
    return journals;
}

bool setJournalAside(const StoredJournal& journal) {
    // The file is read again because the summary holds no text to compact.
    JournalState aside = readJournalFile(journal.path);
    if (!aside.isJournal)
        return false;
    aside.ended = true;
    QSaveFile file(journal.path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old journal as it
    // was.
    return file.open(QIODevice::WriteOnly) && file.write(compactJournal(aside)) >= 0 && file.commit();
}

void removeJournal(const QString& path) {
    // The times first: a journal left without them still holds its text, times left without their
    // journal would never go.
    const QString times = journalTimesPath(path);
    for (const QString& file :
         {times, times + QStringLiteral(".new"), path, journalLockPath(path), path + QStringLiteral(".new")})
        if (isRegularFile(file))
            QFile::remove(file);
}

void removeLeftoverWrites(const QList<StoredJournal>& journals) {
    for (const StoredJournal& journal : journals) {
        const QString leftover = journal.path + QStringLiteral(".new");
        // The ".new" file is deleted only for a journal that replayed whole; a journal that is cut
        // short or damaged keeps it.
        if (journal.state.intact && isRegularFile(leftover))
            QFile::remove(leftover);
    }
}

QList<int> journalsPastKeeping(const QList<qint64>& lastChanges, qint64 now, int newest, int days, int most) {
    // Example with the defaults (newest 50, days 30, most 200) and 300 journals: indices 0–49
    // stay; 50–199 stay if changed within 30 days; 200 and on always go.
    const qint64 oldest = now - qint64(days) * 24 * 3600 * 1000;
    QList<int> past;
    for (int i = newest; i < lastChanges.size(); ++i)
        if (i >= most || lastChanges[i] < oldest)
            past.append(i);
    return past;
}

qsizetype unsavedTextLength(const QString& text) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once through its high half, and line breaks not at all: "a\r\nb"
        // gives 2.
        if (isLineBreak(text[i]) || text[i].isLowSurrogate())
            continue;
        ++length;
    }
    return length;
}

QString unsavedTextLine(const StoredJournal& journal) {
    const QString recording = journal.state.recordingPath.isEmpty()
                                  ? QStringLiteral("无录音")
                                  : QFileInfo(journal.state.recordingPath).fileName();
    const QString damaged =
        journal.state.damaged ? QStringLiteral("（已损坏，只含能读出的部分）") : QString();
    // In one pass: a name holding "%1" stays as it is.
    return QStringLiteral("%1　%2　%3 字%4　%5")
        .arg(localTimeText(journal.state.lastChange), recording, QString::number(journal.characters), damaged,
             journal.ending);
}

QString recordingNameAmong(const QString& recording, const QStringList& others) {
    if (recording.isEmpty())
        return QStringLiteral("无录音");
    const QString name = QFileInfo(recording).fileName();
    // Only a different path with the same file name makes it ambiguous: "/a/x.wav" among
    // "/b/x.wav" is shown whole, and a repeat of its own path is not.
    const bool ambiguous = std::any_of(others.begin(), others.end(), [&](const QString& other) {
        return other != recording && QFileInfo(other).fileName() == name;
    });
    return QStringLiteral("录音“%1”").arg(ambiguous ? QDir::toNativeSeparators(recording) : name);
}

QString recoveryQuestion(const StoredJournal& journal, const QList<StoredJournal>& listed) {
    // The journal's own recording may be among these; recordingNameAmong ignores an equal path.
    QStringList others;
    for (const StoredJournal& other : listed)
        others.append(other.state.recordingPath);
    // In one pass: a name holding "%1" stays as it is.
    return QStringLiteral(
               "发现上次未正常关闭时未保存的文稿（%1，共 %2 字，最后修改于 %3）。是否恢复到文本区？")
        .arg(recordingNameAmong(journal.state.recordingPath, others), QString::number(journal.characters),
             localTimeText(journal.state.lastChange));
}
