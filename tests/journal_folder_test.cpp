// The journal folder against a careless and hostile world: special files and planted links
// named like journals and locks, locks of other machines and of dead runs, a crafted journal
// whose replay would take quadratic time, a full disk, and the lock of a journal made late.
#include "journal/gap_text.h"
#include "journal/journal_format.h"
#include "journal/journal_lock.h"
#include "journal/journal_store.h"
#include "journal/journal_writer.h"

#include "support/health_reports.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray journalOf(const QList<QByteArray>& records) {
    QByteArray bytes = kJournalMagic.toByteArray();
    for (const QByteArray& record : records)
        bytes += record;
    return bytes;
}

JournalOp edit(qsizetype position, qsizetype removed, const QString& text) {
    return {JournalOp::Edit, 1000, position, removed, text, {}};
}

QByteArray lockText(qint64 pid, const QString& program, const QString& host, const QByteArray& machineId,
                    const QByteArray& bootId) {
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machineId +
           '\n' + bootId + '\n';
}

QString thisProgram() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A process id that runs nothing: the id of a child that has ended.
qint64 deadProcessId() {
    QProcess child;
    child.start("true", {});
    child.waitForFinished();
    return child.processId() > 0 ? child.processId() : 999999;
}

QStringList idleTexts(const QString& folder) {
    QStringList texts;
    for (const StoredJournal& journal : readIdleJournals(folder))
        texts << readJournalFile(journal.path).text;
    return texts;
}

} // namespace

class JournalFolderTest : public QObject {
    Q_OBJECT

private slots:
    void lockFiles_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("ofThisBoot");
        const ThisMachine here = ThisMachine::current();
        QTest::newRow("this machine and boot")
            << lockText(42, "tavrilo", here.host, here.machineId, here.bootId) << true << true;
        QTest::newRow("a lock of Qt that names no machine or boot")
            << QByteArray::number(42) + "\ntavrilo\n" + here.host.toUtf8() + "\n"
            << true << true;
        QTest::newRow("another host (a home restored onto a new machine)")
            << lockText(42, "tavrilo", "elsewhere", here.machineId, here.bootId) << true << false;
        QTest::newRow("a cloned machine: same host, another machine id")
            << lockText(42, "tavrilo", here.host, "0123456789abcdef", here.bootId) << true << false;
        QTest::newRow("an earlier boot")
            << lockText(42, "tavrilo", here.host, here.machineId, "00000000-0000-0000-0000-000000000000")
            << true << false;
        QTest::newRow("empty, being written") << QByteArray() << false << false;
        QTest::newRow("no process id") << QByteArray("tavrilo\nhost\n\n") << false << false;
        QTest::newRow("a negative process id")
            << lockText(-5, "tavrilo", here.host, {}, {}) << false << false;
    }
    void lockFiles() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, parsed);
        QFETCH(bool, ofThisBoot);
        const std::optional<LockOwner> owner = parseLockFile(contents);
        QCOMPARE(owner.has_value(), parsed);
        if (owner)
            QCOMPARE(isOfThisBoot(*owner, ThisMachine::current()), ofThisBoot);
    }

    // Each of these would hang the start, read without end, or keep a journal for ever.
    void specialFilesAreSkippedAtOnce() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        const auto path = [&](const QString& name) { return folder + "/" + name; };
        const QByteArray text = journalOf({editRecord(100, 0, 0, "crashed")});
        writeFile(path("a.journal"), text);
        const auto fifo = [&](const QString& name) {
            QCOMPARE(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        };
        // Named like journals: a pipe, a link to a pipe, a link to an endless device.
        fifo("pipe.journal");
        fifo("target-pipe");
        QVERIFY(QFile::link(path("target-pipe"), path("link-to-pipe.journal")));
        QVERIFY(QFile::link("/dev/zero", path("zero.journal")));
        QVERIFY(QFile::link(path("a.journal"), path("link-to-a.journal")));
        // Locks that hold nothing: a pipe, a folder, a link, another host's, a dead run's, an old
        // empty one.
        const ThisMachine here = ThisMachine::current();
        const QStringList unheld = {"fifo-lock", "folder-lock", "link-lock", "other-host", "dead", "empty"};
        for (const QString& name : unheld)
            writeFile(path(name + ".journal"), journalOf({editRecord(200, 0, 0, name)}));
        fifo("fifo-lock.journal.lock");
        QVERIFY(QDir().mkpath(path("folder-lock.journal.lock")));
        QVERIFY(QFile::link("/dev/zero", path("link-lock.journal.lock")));
        writeFile(path("other-host.journal.lock"),
                  lockText(QCoreApplication::applicationPid(), thisProgram(), "elsewhere", {}, {}));
        writeFile(path("dead.journal.lock"), lockText(deadProcessId(), thisProgram(), here.host, {}, {}));
        writeFile(path("empty.journal.lock"), {});
        const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
        QFile empty(path("empty.journal.lock"));
        QVERIFY(empty.open(QIODevice::ReadWrite));
        QVERIFY(empty.setFileTime(old, QFileDevice::FileModificationTime));
        empty.close();
        // Held: by this process (a live run of this program), and one being written this moment.
        writeFile(path("live.journal"), journalOf({editRecord(300, 0, 0, "live")}));
        QLockFile live(journalLockPath(path("live.journal")));
        QVERIFY(live.tryLock(0));
        writeFile(path("new.journal"), journalOf({editRecord(300, 0, 0, "new")}));
        writeFile(path("new.journal.lock"), {});

        QElapsedTimer clock;
        clock.start();
        QStringList texts = idleTexts(folder);
        texts.sort();
        QStringList expected = unheld;
        expected << "crashed";
        expected.sort();
        QCOMPARE(texts, expected);
        QVERIFY2(clock.elapsed() < 5000, "the folder's special files kept the reading waiting");
        QCOMPARE(readJournalFile(path("zero.journal")).isJournal, false);
        // Left alone: nothing special was removed or replaced.
        for (const char* name :
             {"pipe.journal", "link-to-pipe.journal", "zero.journal", "fifo-lock.journal.lock",
              "folder-lock.journal.lock", "link-lock.journal.lock"})
            QVERIFY2(QFileInfo(path(name)).exists() || QFileInfo(path(name)).isSymLink() ||
                         QFileInfo(path(name)).isDir(),
                     name);
    }

    void leftoverWritesGoOnceTheirJournalIsWhole() {
        QTemporaryDir dir;
        writeFile(dir.filePath("whole.journal"), journalOf({editRecord(1, 0, 0, "whole")}));
        writeFile(dir.filePath("whole.journal.new"), journalOf({editRecord(1, 0, 0, "whole")}));
        writeFile(dir.filePath("torn.journal"), journalOf({editRecord(1, 0, 0, "torn")}).chopped(3));
        writeFile(dir.filePath("torn.journal.new"), journalOf({editRecord(1, 0, 0, "torn!")}));
        removeLeftoverWrites(readIdleJournals(dir.path()));
        QVERIFY(!QFile::exists(dir.filePath("whole.journal.new")));
        QVERIFY(QFile::exists(dir.filePath("torn.journal.new")));
    }

    // Empty and one-character edits alternating between the two ends of a large text: each
    // would move the whole text.
    void aCraftedJournalReplaysWithinABound() {
        const QString large(500'000, QChar(u'字'));
        QList<QByteArray> records{snapshotRecord(1, large)};
        for (int i = 0; records.size() < 40'000; ++i) {
            records << editRecord(2, 0, 0, {}) << editRecord(2, large.size(), 0, {});
            records << editRecord(3, 0, 0, "a") << editRecord(3, large.size(), 1, {});
        }
        const QByteArray crafted = journalOf(records);
        QVERIFY(crafted.size() > 1'000'000);
        QElapsedTimer clock;
        clock.start();
        const JournalState state = replayJournal(crafted);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(state.damaged);
        QVERIFY(!state.intact);
        QVERIFY(state.text.size() >= large.size() - 10);
    }

    // The program's own writer, given the same edits, writes a journal that replays whole.
    void theWritersOwnJournalOfFarApartEditsReplaysWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("run.journal");
        QString reference(200'000, QChar(u'字'));
        {
            JournalWriter writer(path, {}, {});
            writer.post({{JournalOp::Snapshot, 1, 0, 0, reference, {}}});
            for (int round = 0; round < 400; ++round) {
                writer.post({edit(0, 0, "a"), edit(reference.size() + 1, 0, "z")});
                reference = "a" + reference + "z";
            }
        }
        const JournalState state = readJournalFile(path);
        QVERIFY(!state.damaged);
        QVERIFY(state.intact);
        QCOMPARE(state.text, reference);
    }

    void inPlaceOffsets_data() {
        QTest::addColumn<QList<qsizetype>>("boundaries");
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<qsizetype>("recordsSize");
        QTest::addColumn<qsizetype>("offset");
        QTest::newRow("fits after the last record")
            << QList<qsizetype>{100, 200, 300} << qsizetype(400) << qsizetype(50) << qsizetype(300);
        QTest::newRow("fits over the last records")
            << QList<qsizetype>{100, 200, 300} << qsizetype(300) << qsizetype(150) << qsizetype(100);
        QTest::newRow("exactly to the end")
            << QList<qsizetype>{100, 200} << qsizetype(300) << qsizetype(100) << qsizetype(200);
        QTest::newRow("never over the first whole write")
            << QList<qsizetype>{100, 200} << qsizetype(250) << qsizetype(200) << qsizetype(-1);
        QTest::newRow("a torn tail gives room")
            << QList<qsizetype>{100} << qsizetype(180) << qsizetype(80) << qsizetype(100);
    }
    void inPlaceOffsets() {
        QFETCH(QList<qsizetype>, boundaries);
        QFETCH(qsizetype, fileSize);
        QFETCH(qsizetype, recordsSize);
        QFETCH(qsizetype, offset);
        QCOMPARE(inPlaceWriteOffset({boundaries.begin(), boundaries.end()}, fileSize, recordsSize), offset);
    }

    // The journal's own disk is full: the text cut short must still reach the disk, although a
    // new file cannot be made beside the old one, and a copy stays on disk all along.
    void aFullDiskTakesTheShortenedText() {
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath("small");
        QVERIFY(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=512k") != 0)
            QSKIP("This test needs to mount a small tmpfs (run as root, or in a mount namespace)");
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
        const QString path = mountPoint + "/journal/run.journal";
        // A crashed run's journal in the same folder, which the full disk must not hide.
        const QString crashed = mountPoint + "/journal/crashed.journal";
        writeFile(crashed, journalOf({editRecord(100, 0, 0, "crashed")}));
        writeFile(journalLockPath(crashed),
                  lockText(deadProcessId(), thisProgram(), QSysInfo::machineHostName(), {}, {}));
        HealthReports reports;
        const auto seen = [&] { return reports.seen(); };
        JournalWriter writer(path, reports.callback(), {}, 50);
        // Typing goes on until the disk is full.
        QString text;
        for (int i = 0; i < 400 && seen().isEmpty(); ++i) {
            const QString chunk(1000, QChar(u'满'));
            writer.post({edit(text.size(), 0, chunk)});
            text += chunk;
            QTest::qWait(5);
        }
        QTRY_COMPARE(seen(), QList<bool>{false});
        // Whatever room is left goes too: not even a small new file fits beside the journal.
        QFile filler(mountPoint + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(512, 'x')) == 512) {
        }
        filler.close();
        QVERIFY(readJournalFile(path).text.size() > 0); // the copy before the fault stays
        const QList<StoredJournal> idle = readIdleJournals(mountPoint + "/journal", path);
        QCOMPARE(idle.size(), 1);
        QCOMPARE(idle.first().path, crashed);
        // The typist cuts the text to 11 characters: the journal catches up on the same disk.
        writer.post({edit(11, text.size() - 11, {})});
        QTRY_COMPARE_WITH_TIMEOUT(seen(), (QList<bool>{false, true}), 10000);
        const JournalState state = readJournalFile(path);
        QCOMPARE(state.text, text.left(11));
        QVERIFY(state.intact);
        writer.post({edit(11, 0, "!")});
        QTRY_COMPARE(readJournalFile(path).text, text.left(11) + "!");
    }

    // The folder could not be made at start: once it can, the journal is made with its lock.
    void aJournalMadeLateIsLocked() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        writeFile(folder, "not a folder");
        const QString path = folder + "/run.journal";
        HealthReports reports;
        JournalWriter writer(path, reports.callback(), {}, 50);
        writer.post({edit(0, 0, "typed")});
        QTRY_COMPARE(reports.seen(), QList<bool>{false});
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        QTRY_COMPARE(readJournalFile(path).text, QString("typed"));
        QVERIFY(QFileInfo(journalLockPath(path)).isFile());
        QVERIFY(journalIsHeld(path));
        QVERIFY(readIdleJournals(folder).isEmpty());
    }

    // Somebody planted a link where the journal writes its whole form: its target stays as it
    // was, and the folder is the owner's alone.
    void aPlantedLinkIsNotWrittenThrough() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        const QString path = folder + "/run.journal";
        writeFile(dir.filePath("elsewhere.txt"), "theirs");
        writeFile(folder + "/placeholder", "");
        QVERIFY(QFile::link(dir.filePath("elsewhere.txt"), path + ".new"));
        {
            JournalWriter writer(path, {}, {});
            writer.post({edit(0, 0, "confidential")});
        }
        QCOMPARE(readJournalFile(path).text, QString("confidential"));
        QCOMPARE(contentOf(dir.filePath("elsewhere.txt")), QByteArray("theirs"));
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions{});
    }
};

QTEST_GUILESS_MAIN(JournalFolderTest)
#include "journal_folder_test.moc"
