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

#include <algorithm>
#include <mutex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

QByteArray journalOf(const QList<QByteArray>& records) {
    QByteArray bytes = kJournalMagic.toByteArray();
    for (const QByteArray& record : records)
        bytes += record;
    return bytes;
}

JournalOp edit(qsizetype position, qsizetype removed, const QString& text) {
    return {JournalOp::Edit, 1000, position, removed, text, {}, {}, {}};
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

// A journal as the writer leaves it: records written in one generation, and the text after each.
struct History {
    QByteArray file;
    QStringList texts;
    quint32 generation = 0;
};

// Typing into the text a journal ends with, each edit a record of the journal's generation.
void type(History& history, const QList<std::tuple<int, int, QString>>& edits) {
    QString text = history.texts.last();
    for (const auto& [position, removed, inserted] : edits) {
        history.file += inGeneration(editRecord(1000, position, removed, inserted), history.generation);
        text.replace(position, removed, inserted);
        history.texts << text;
    }
}

History typedJournal(const QString& first, const QList<std::tuple<int, int, QString>>& edits) {
    JournalState start;
    start.recordingPath = "/录音/访谈.mp3";
    start.text = first;
    History history{compactJournal(start), {first}, 0};
    type(history, edits);
    return history;
}

// The same journal after the writer wrote it over its own records from the end of its
// record `record`, cut the file after them and went on typing.
History writtenOver(History history, int record, const QString& text,
                    const QList<std::tuple<int, int, QString>>& edits) {
    JournalState state;
    state.text = text;
    history.generation += 1;
    const QByteArray block = inPlaceBlock(compactJournal(state), history.generation);
    const qsizetype at = recordEnds(history.file)[record];
    history.file = history.file.left(at) + block.chopped(lastRecord(history.generation).size());
    history.texts << text;
    type(history, edits);
    return history;
}

QStringList idleTexts(const QString& folder) {
    QStringList texts;
    for (const StoredJournal& journal : readIdleJournals(folder))
        texts << readJournalFile(journal.path).text;
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(History)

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
            writer.post({{JournalOp::Snapshot, 1, 0, 0, reference, {}, {}, {}}});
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

    // The writer writes the journal over its own records from a record's end and then cuts the
    // file; a crash may leave any part of those bytes on disk, the rest being the old records.
    // Whatever reached the disk replays to a text the typist had, to nothing, or is marked damaged; and the
    // whole block, cut or not, replays to the text as it is now.
    void writtenOverItsOwnRecords_data() {
        QTest::addColumn<History>("history");
        const QString line = QStringLiteral("问：今天谈谈工作。\n答：好的。");
        QTest::newRow("typed one character at a time") << typedJournal({}, [] {
            QList<std::tuple<int, int, QString>> edits;
            for (int i = 0; i < 40; ++i)
                edits.append({i, 0, QString(QChar(u'字' + i % 7))});
            return edits;
        }());
        QTest::newRow("words typed, some taken back") << typedJournal(line, {{0, 0, "a"},
                                                                             {1, 0, "bc"},
                                                                             {2, 1, {}},
                                                                             {0, 2, "我们"},
                                                                             {3, 0, "嗯"},
                                                                             {4, 0, "这个"},
                                                                             {0, 1, {}},
                                                                             {5, 0, line},
                                                                             {2, 3, "xyz"}});
        QTest::newRow("a line pasted and cut short again and again") << [&] {
            History history = typedJournal({}, {});
            for (int i = 0; i < 12; ++i)
                type(history, {{0, 0, line.left(i + 1)}, {0, i / 2, {}}});
            return history;
        }();
        QTest::newRow("after an earlier write over its records")
            << writtenOver(typedJournal(line, {{0, 0, "甲"}, {1, 0, "乙"}, {2, 0, "丙丁"}, {0, 1, {}}}), 1,
                           "短", {{1, 0, "一"}, {2, 0, "二三"}, {0, 1, {}}, {0, 0, "四五六"}});
    }
    void writtenOverItsOwnRecords() {
        QFETCH(History, history);
        const std::vector<qsizetype> ends = recordEnds(history.file);
        const quint32 generation = history.generation + 1;
        int endingOnARecordEnd = 0;
        // The text as it is now, of every length up to a line.
        for (int length = 0; length <= 24; ++length) {
            JournalState state;
            state.recordingPath = "/录音/访谈.mp3";
            state.text = QStringLiteral("现在的文字，比如说一段话，一直打到这一行的末尾。").left(length);
            const QByteArray block = inPlaceBlock(compactJournal(state), generation);
            const qsizetype kept = block.size() - lastRecord(generation).size();
            for (qsizetype at : ends) {
                if (at + block.size() > history.file.size())
                    continue;
                if (std::count(ends.begin(), ends.end(), at + kept) > 0)
                    ++endingOnARecordEnd;
                for (qsizetype written = 0; written <= block.size(); ++written) {
                    const QByteArray onDisk =
                        history.file.left(at) + block.left(written) + history.file.mid(at + written);
                    const JournalState replayed = replayJournal(onDisk);
                    // (An empty text brings nothing back: it is never offered.)
                    if (!replayed.damaged && !replayed.text.isEmpty() && replayed.text != state.text &&
                        !history.texts.contains(replayed.text))
                        QFAIL(qPrintable(QString("from byte %1, %2 bytes written: a text never typed: %3")
                                             .arg(at)
                                             .arg(written)
                                             .arg(replayed.text)));
                    if (written == block.size()) {
                        QCOMPARE(replayed.text, state.text);
                        QVERIFY(!replayed.damaged);
                        QVERIFY(replayed.intact);
                    }
                }
                const JournalState cut = replayJournal(history.file.left(at) + block.left(kept));
                QCOMPARE(cut.text, state.text);
                QVERIFY(cut.intact);
            }
        }
        // The case that brought old records back: the new ones end where an old one ended.
        QVERIFY(endingOnARecordEnd > 0);
    }

    void lockOwners_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("held");
        QTest::newRow("a live run of the program") << true << "tavrilo" << true;
        QTest::newRow("the process's program cannot be read") << true << "" << false;
        QTest::newRow("another program took the number") << true << "bash" << false;
        QTest::newRow("no such process") << false << "" << false;
    }
    void lockOwners() {
        QFETCH(bool, running);
        QFETCH(QString, program);
        QFETCH(bool, held);
        const ThisMachine here = ThisMachine::current();
        const LockOwner owner{42, "tavrilo", here.host, here.machineId, here.bootId};
        QCOMPARE(ownerHoldsLock(owner, here, running, program), held);
        QVERIFY(!ownerHoldsLock(owner, {"elsewhere", {}, {}}, running, program));
    }

    // A process that exists but whose program cannot be read (here an ended child not yet
    // reaped) does not hide a crashed run's text.
    void aProcessWhoseProgramCannotBeReadHoldsNothing() {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        QVERIFY(child > 0);
        const auto reap = qScopeGuard([&] { ::waitpid(child, nullptr, 0); });
        QTRY_VERIFY(QFile::symLinkTarget(QString("/proc/%1/exe").arg(child)).isEmpty());
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        const QString path = folder + "/crashed.journal";
        writeFile(path, journalOf({editRecord(100, 0, 0, "crashed")}));
        writeFile(journalLockPath(path), lockText(child, thisProgram(), QSysInfo::machineHostName(), {}, {}));
        QVERIFY(!journalIsHeld(path));
        QCOMPARE(idleTexts(folder), QStringList{"crashed"});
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
        // The room that the cut gave back is taken too: typing goes on in the file's own space,
        // as long as the text fits there (two bytes a character, and some for the records).
        QVERIFY(filler.open(QIODevice::Append | QIODevice::Unbuffered));
        while (filler.write(QByteArray(512, 'x')) == 512) {
        }
        filler.close();
        QString now = text.left(11) + "!";
        const qsizetype room = QFileInfo(path).size() / 2 - 100;
        for (int round = 0; round < 3; ++round) {
            const QString more((room - now.size()) / 3, QChar(u'又'));
            writer.post({edit(now.size(), 0, more)});
            now += more;
            QTRY_COMPARE_WITH_TIMEOUT(readJournalFile(path).text, now, 10000);
            QVERIFY(!readJournalFile(path).damaged);
        }
        QCOMPARE(seen().last(), true);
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
