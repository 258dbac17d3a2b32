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

// True while the lock beside the journal can be held by a live run of the program: a regular
// file naming a process of this machine's boot that runs the same program, or one still being
// written. Anything else at the lock's name (a link, a folder, a pipe, another machine's lock, a
// dead run's) holds nothing. The lock is looked at without following a link or ever waiting.
bool journalIsHeld(const QString& journalPath);
