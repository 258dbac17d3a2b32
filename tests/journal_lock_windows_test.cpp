// The lock beside a journal on Windows: held while a run keeps it, and a run that crashed holds
// nothing, so that its text is offered again.
#include "journal/journal_lock.h"
#include "journal/journal_store.h"
#include "support/test_files.h"

#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

class JournalLockWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void heldWhileARunKeepsIt() {
        QTemporaryDir dir;
        const QString journal = dir.filePath("unsaved.journal");
        writeFile(journal, "journal");
        QVERIFY(!journalIsHeld(journal));
        {
            QLockFile lock(journalLockPath(journal));
            QVERIFY(lock.tryLock(0));
            QVERIFY(journalIsHeld(journal));
        }
        QVERIFY(!journalIsHeld(journal));
    }

    void aCrashedRunsLockHoldsNothing() {
        // What a run that crashed leaves: the lock file as it wrote it, open in no process.
        QTemporaryDir dir;
        const QString journal = dir.filePath("unsaved.journal");
        writeFile(journal, "journal");
        writeFile(journalLockPath(journal), "4242\ntavrilo.exe\nmachine\n");
        QVERIFY(!journalIsHeld(journal));
    }
};

QTEST_GUILESS_MAIN(JournalLockWindowsTest)
#include "journal_lock_windows_test.moc"
