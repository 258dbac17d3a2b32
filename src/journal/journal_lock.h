#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Whether a journal's lock (journalLockPath) is held by a live run of the program. The lock is a
// QLockFile: its file names the process id, the program's name, the host name, the machine's id
// and the id of the machine's boot, one a line.

struct LockOwner {
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machineId; // empty when the lock does not name it
    QByteArray bootId;    // the same
};

// The owner the lock file names; none when its contents are not those of a lock.
std::optional<LockOwner> parseLockFile(QByteArrayView contents);

struct ThisMachine {
    QString host;
    QByteArray machineId;
    QByteArray bootId;

    static ThisMachine current();
};

// Only a run of this machine, started since its last boot, can still be alive.
bool isOfThisBoot(const LockOwner& owner, const ThisMachine& machine);

// Whether the lock's owner still holds it: a live process of this machine's boot that is shown to
// run the program the lock names. A process whose program cannot be read (another user's process
// that took the number since) is not shown to: it holds nothing.
// running: the process exists; program: the name of the program it runs, empty when unknown.
bool ownerHoldsLock(const LockOwner& owner, const ThisMachine& machine, bool running, const QString& program);

// True while the lock beside the journal can be held by a live run of the program: a regular
// file whose owner holds it (ownerHoldsLock), or one still being
// written. Anything else at the lock's name (a link, a folder, a pipe, another machine's lock, a
// dead run's) holds nothing. The lock is looked at without following a link or ever waiting. On
// Windows, where a run keeps its lock open, it is held while it cannot be opened for writing.
bool journalIsHeld(const QString& journalPath);
