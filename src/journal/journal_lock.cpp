#include "journal/journal_lock.h"

#include "journal/journal_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#ifdef _WIN32
#include <QDir>

#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock file that says nothing yet may be one that its run is writing this moment.
constexpr qint64 kLockBeingWrittenSecs = 10;
constexpr qsizetype kLargestLockBytes = 4096;

#ifndef _WIN32
bool processRuns(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The name of the program that the process runs, as QLockFile writes it; empty when unknown.
QString programOf(qint64 pid) {
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const auto length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, length));
    path.remove(QStringLiteral(" (deleted)"));
    return QFileInfo(path).fileName();
}
#endif

} // namespace

std::optional<LockOwner> parseLockFile(QByteArrayView contents) {
    const QList<QByteArray> lines = contents.toByteArray().split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool isNumber = false;
    LockOwner owner;
    owner.pid = lines[0].toLongLong(&isNumber);
    if (!isNumber || owner.pid <= 0)
        return std::nullopt;
    owner.program = QString::fromUtf8(lines[1]);
    owner.host = QString::fromUtf8(lines[2]);
    if (lines.size() > 3)
        owner.machineId = lines[3].trimmed();
    if (lines.size() > 4)
        owner.bootId = lines[4].trimmed();
    return owner;
}

ThisMachine ThisMachine::current() {
    return {QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

bool isOfThisBoot(const LockOwner& owner, const ThisMachine& machine) {
    const auto differs = [](const QByteArray& named, const QByteArray& ours) {
        return !named.isEmpty() && !ours.isEmpty() && named != ours;
    };
    return owner.host == machine.host && !differs(owner.machineId, machine.machineId) &&
           !differs(owner.bootId, machine.bootId);
}

bool ownerHoldsLock(const LockOwner& owner, const ThisMachine& machine, bool running,
                    const QString& program) {
    return isOfThisBoot(owner, machine) && running && !program.isEmpty() && program == owner.program;
}

bool journalIsHeld(const QString& journalPath) {
#ifdef _WIN32
    // A run holds its lock open without sharing the right to write it; a run that ended, however
    // it ended, has let it go. So the lock is held exactly while it cannot be opened for writing
    // (and it is closed again untouched).
    const std::wstring lock = QDir::toNativeSeparators(journalLockPath(journalPath)).toStdWString();
    const HANDLE file =
        CreateFileW(lock.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
#else
    const QByteArray lockPath = QFile::encodeName(journalLockPath(journalPath));
    struct stat status {};
    if (::lstat(lockPath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray contents(kLargestLockBytes, '\0');
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const auto length = regular ? ::read(fd, contents.data(), contents.size()) : -1;
    ::close(fd);
    if (length < 0)
        return false;
    contents.truncate(length);
    const std::optional<LockOwner> owner = parseLockFile(contents);
    if (!owner)
        return QDateTime::currentSecsSinceEpoch() - qint64(status.st_mtime) < kLockBeingWrittenSecs;
    const ThisMachine machine = ThisMachine::current();
    if (!isOfThisBoot(*owner, machine) || !processRuns(owner->pid))
        return false;
    return ownerHoldsLock(*owner, machine, true, programOf(owner->pid));
#endif
}
