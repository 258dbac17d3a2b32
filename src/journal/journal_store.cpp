#include "journal/journal_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".journal");
// Far beyond any typed text kept as UTF-16, with its records.
constexpr qint64 kLargestJournalBytes = 512LL * 1024 * 1024;

// True while a running copy of the program holds the journal's lock. A lock left by a run that
// has gone is stale: taking it removes it.
bool isHeld(const QString& journalPath) {
    QLockFile lock(journalLockPath(journalPath));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return lock.error() == QLockFile::LockFailedError;
    lock.unlock();
    return false;
}

QString localTimeText(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isLineBreak(QChar character) {
    return character == QLatin1Char('\n') || character == QLatin1Char('\r');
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

JournalState readJournalFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return replayJournal(file.readAll());
}

QList<StoredJournal> readIdleJournals(const QString& folder) {
    QList<StoredJournal> journals;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.size() > kLargestJournalBytes || isHeld(file.filePath()))
            continue;
        JournalState state = readJournalFile(file.filePath());
        if (state.isJournal)
            journals.append({file.filePath(), std::move(state)});
    }
    std::stable_sort(journals.begin(), journals.end(), [](const StoredJournal& a, const StoredJournal& b) {
        return a.state.lastChange > b.state.lastChange;
    });
    return journals;
}

bool setJournalAside(const StoredJournal& journal) {
    JournalState aside = journal.state;
    aside.ended = true;
    QSaveFile file(journal.path);
    return file.open(QIODevice::WriteOnly) && file.write(compactJournal(aside)) >= 0 && file.commit();
}

QList<int> journalsPastKeeping(const QList<qint64>& lastChanges, qint64 now, int newest, int days) {
    const qint64 oldest = now - qint64(days) * 24 * 3600 * 1000;
    QList<int> past;
    for (int i = newest; i < lastChanges.size(); ++i)
        if (lastChanges[i] < oldest)
            past.append(i);
    return past;
}

qsizetype unsavedTextLength(const QString& text) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i]) || text[i].isLowSurrogate())
            continue;
        ++length;
    }
    return length;
}

QString unsavedTextLine(const JournalState& state) {
    const QString recording =
        state.recordingPath.isEmpty() ? QStringLiteral("无录音") : QFileInfo(state.recordingPath).fileName();
    QString start;
    int characters = 0;
    for (qsizetype i = 0; i < state.text.size() && characters < 30; ++i) {
        const QChar character = state.text[i];
        start += isLineBreak(character) ? QLatin1Char(' ') : character;
        if (!character.isHighSurrogate())
            ++characters;
    }
    return QStringLiteral("%1　%2　%3 字　%4")
        .arg(localTimeText(state.lastChange), recording)
        .arg(unsavedTextLength(state.text))
        .arg(start);
}

QString recoveryQuestion(const JournalState& state) {
    return QStringLiteral("发现上次未正常关闭时未保存的文稿（共 %1 字，最后修改于 %2）。是否恢复到文本区？")
        .arg(unsavedTextLength(state.text))
        .arg(localTimeText(state.lastChange));
}
