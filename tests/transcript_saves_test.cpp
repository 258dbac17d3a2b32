// Saves never replace a file: the next free second's name, taken so that no other writer can
// take it in between; entries of a shared folder that are links are neither written through nor
// read; and what a failed write says.
#include "transcripts/new_file.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_listing.h"
#include "transcripts/write_failure.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

const std::pair<const char*, NamingWay> kWays[] = {{"exclusive rename", NamingWay::ExclusiveRename},
                                                   {"hard link", NamingWay::HardLink},
                                                   {"in place", NamingWay::InPlace}};

// Names one second after the other from 2024-03-05 14:30:07.
QString stampName(int seconds) {
    return transcriptFileNameAfter(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)), seconds);
}

} // namespace

class TranscriptSavesTest : public QObject {
    Q_OBJECT

private slots:
    void nextFreeSecondsName_data() {
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("name");
        const QDateTime march(QDate(2024, 3, 5), QTime(14, 30, 7));
        QTest::newRow("the stamp itself") << march << 0 << "20240305143007.txt";
        QTest::newRow("one second on") << march << 1 << "20240305143008.txt";
        QTest::newRow("two seconds on") << march << 2 << "20240305143009.txt";
        QTest::newRow("a minute turns")
            << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 59)) << 1 << "20240305143100.txt";
        QTest::newRow("a day turns") << QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)) << 1
                                     << "20240306000000.txt";
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59)) << 1
                                  << "20240229000000.txt";
        QTest::newRow("a year turns")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)) << 3 << "20250101000001.txt";
        QTest::newRow("milliseconds do not count")
            << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7, 999)) << 1 << "20240305143008.txt";
        // Within the hour that a clock change repeats or skips, the names still follow the face.
        QTest::newRow("clock face, not elapsed time")
            << QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59), QTimeZone("Europe/Berlin")) << 1
            << "20240331020000.txt";
        QTest::newRow("an hour on") << march << 3600 << "20240305153007.txt";
    }
    void nextFreeSecondsName() {
        QFETCH(QDateTime, stamp);
        QFETCH(int, seconds);
        QFETCH(QString, name);
        QCOMPARE(transcriptFileNameAfter(stamp, seconds), name);
        QVERIFY(isTranscriptFileName(name));
    }

    void aTakenNameIsNeverReplaced_data() {
        QTest::addColumn<QString>("taker");
        QTest::addColumn<NamingWay>("way");
        for (const auto& [wayName, way] : kWays) {
            for (const char* taker : {"file", "folder", "dangling", "link"})
                QTest::addRow("%s, %s", taker, wayName) << taker << way;
        }
    }
    void aTakenNameIsNeverReplaced() {
        // Whatever holds the first name (another save, or something planted in a shared folder)
        // stays as it was, and nothing is written through a link: the save takes the next second.
        QFETCH(QString, taker);
        QFETCH(NamingWay, way);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString folder = dir.filePath("会议 一");
        const QString target = elsewhere.filePath("private.txt");
        if (taker == "link")
            writeFile(target, "the typist's own");
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + "/" + stampName(0);
        if (taker == "file")
            writeFile(first, "an earlier save");
        else if (taker == "folder")
            QVERIFY(QDir().mkpath(first));
        else
            QVERIFY(QFile::link(target, first));

        const FileWrite written = writeNewFile(folder, stampName, 10, "new text", way);
        QVERIFY(written.ok());
        QCOMPARE(written.name, stampName(1));
        QCOMPARE(contentOf(folder + "/" + stampName(1)), QByteArray("new text"));
        QCOMPARE(entriesOf(folder), (QStringList{stampName(0), stampName(1)}));
        if (taker == "file")
            QCOMPARE(contentOf(first), QByteArray("an earlier save"));
        if (taker == "dangling")
            QVERIFY(!QFileInfo::exists(target));
        if (taker == "link")
            QCOMPARE(contentOf(target), QByteArray("the typist's own"));
        QCOMPARE(entriesOf(elsewhere.path()), taker == "link" ? QStringList{"private.txt"} : QStringList());
    }

    void twoSavesInOneSecondKeepBoth() {
        QTemporaryDir dir;
        QCOMPARE(writeNewFile(dir.path(), stampName, 10, "first").name, stampName(0));
        QCOMPARE(writeNewFile(dir.path(), stampName, 10, "second").name, stampName(1));
        QCOMPARE(writeNewFile(dir.path(), stampName, 10, "third").name, stampName(2));
        QCOMPARE(contentOf(dir.filePath(stampName(0))), QByteArray("first"));
        QCOMPARE(contentOf(dir.filePath(stampName(1))), QByteArray("second"));
        QCOMPARE(contentOf(dir.filePath(stampName(2))), QByteArray("third"));
        // No temporary file is left behind.
        QCOMPARE(entriesOf(dir.path()), (QStringList{stampName(0), stampName(1), stampName(2)}));
    }

    void writersRacingForOneNameEachKeepTheirText_data() {
        QTest::addColumn<NamingWay>("way");
        for (const auto& [wayName, way] : kWays)
            QTest::newRow(wayName) << way;
    }
    void writersRacingForOneNameEachKeepTheirText() {
        // Copies of the program saving into one folder in the same second: every text is in a
        // file of its own, none replaced.
        QFETCH(NamingWay, way);
        constexpr int kWriters = 8;
        constexpr int kRounds = 25;
        QTemporaryDir dir;
        std::vector<std::thread> writers;
        std::vector<QStringList> names(kWriters);
        for (int writer = 0; writer < kWriters; ++writer) {
            writers.emplace_back([&, writer] {
                for (int round = 0; round < kRounds; ++round) {
                    const QByteArray text =
                        QStringLiteral("writer %1 round %2").arg(writer).arg(round).toUtf8();
                    const FileWrite written =
                        writeNewFile(dir.path(), stampName, kWriters * kRounds, text, way);
                    names[writer] << (written.ok() ? written.name : QStringLiteral("failed"));
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        QSet<QString> all;
        for (int writer = 0; writer < kWriters; ++writer) {
            for (int round = 0; round < kRounds; ++round) {
                const QString name = names[writer][round];
                QVERIFY2(!all.contains(name), qPrintable(name));
                all.insert(name);
                QCOMPARE(contentOf(dir.filePath(name)),
                         QStringLiteral("writer %1 round %2").arg(writer).arg(round).toUtf8());
            }
        }
        QCOMPARE(entriesOf(dir.path()).size(), kWriters * kRounds);
    }

    void whenEveryNameIsTaken() {
        QTemporaryDir dir;
        for (int second = 0; second < 3; ++second)
            writeFile(dir.filePath(stampName(second)), "taken");
        const FileWrite written = writeNewFile(dir.path(), stampName, 3, "new");
        QCOMPARE(written.failure, WriteFailure::NoFreeName);
        QCOMPARE(entriesOf(dir.path()), (QStringList{stampName(0), stampName(1), stampName(2)}));
    }

    void failedWrites_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<WriteFailure>("failure");
        QTest::newRow("folder missing") << "missing" << WriteFailure::FolderMissing;
        QTest::newRow("a folder under a missing one") << "missing/inner" << WriteFailure::FolderMissing;
        QTest::newRow("a file where the folder should be") << "file" << WriteFailure::NotAFolder;
        QTest::newRow("under a file") << "file/inner" << WriteFailure::NotAFolder;
    }
    void failedWrites() {
        QFETCH(QString, place);
        QFETCH(WriteFailure, failure);
        QTemporaryDir dir;
        writeFile(dir.filePath("file"), "plain");
        const FileWrite written = writeNewFile(dir.filePath(place), stampName, 10, "text");
        QCOMPARE(written.failure, failure);
        QVERIFY(written.name.isEmpty());
        QCOMPARE(contentOf(dir.filePath("file")), QByteArray("plain"));
    }

    void aWriteCutShortLeavesNothing_data() {
        QTest::addColumn<NamingWay>("way");
        for (const auto& [wayName, way] : kWays)
            QTest::newRow(wayName) << way;
    }
    void aWriteCutShortLeavesNothing() {
        // A file-size limit fails the write part of the way, like a full disk (root included).
        QFETCH(NamingWay, way);
        QTemporaryDir dir;
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const FileWrite written = writeNewFile(dir.path(), stampName, 10, QByteArray(64 * 1024, 'x'), way);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(written.failure, WriteFailure::TooLarge);
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    void replacingALinkReplacesTheLink() {
        // Save-as onto a name that is a symlink: the link gives way to the file; its target stays.
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("private.txt");
        writeFile(target, "the typist's own");
        const QString path = dir.filePath("副本.txt");
        QVERIFY(QFile::link(target, path));
        writeTranscriptFile(path, "copy");
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(contentOf(path), QByteArray("copy"));
        QCOMPARE(contentOf(target), QByteArray("the typist's own"));
        QCOMPARE(entriesOf(dir.path()), QStringList{"副本.txt"});
    }

    void linksInATranscriptFolderAreNeitherListedNorRead() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("private.txt");
        writeFile(target, "the typist's own");
        writeFile(dir.filePath(stampName(0)), "a transcript");
        QVERIFY(QFile::link(target, dir.filePath("99991231235959.txt")));
        QVERIFY(QFile::link(elsewhere.filePath("gone.txt"), dir.filePath("99991231235958.txt")));
        QCOMPARE(transcriptNamesIn(dir.path()), QStringList{stampName(0)});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 readTranscriptFile(dir.filePath("99991231235959.txt"), Links::Refuse));
        // A file the typist chooses may be reached through a link.
        QCOMPARE(readTranscriptFile(dir.filePath("99991231235959.txt"), Links::Follow), "the typist's own");
    }

    void failureOfASystemError_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<WriteFailure>("failure");
        QTest::newRow("ENOENT") << ENOENT << WriteFailure::FolderMissing;
        QTest::newRow("ENOTDIR") << ENOTDIR << WriteFailure::NotAFolder;
        QTest::newRow("EACCES") << EACCES << WriteFailure::NoRight;
        QTest::newRow("EPERM") << EPERM << WriteFailure::NoRight;
        QTest::newRow("EROFS") << EROFS << WriteFailure::NoRight;
        QTest::newRow("ENOSPC") << ENOSPC << WriteFailure::DiskFull;
        QTest::newRow("EDQUOT") << EDQUOT << WriteFailure::DiskFull;
        QTest::newRow("EFBIG") << EFBIG << WriteFailure::TooLarge;
        QTest::newRow("EIO") << EIO << WriteFailure::Other;
    }
    void failureOfASystemError() {
        QFETCH(int, error);
        QFETCH(WriteFailure, failure);
        QCOMPARE(writeFailureOf(error), failure);
    }

    void failureReasons_data() {
        QTest::addColumn<WriteFailure>("failure");
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << WriteFailure::FolderMissing << "No such file"
                                        << "文件夹不存在";
        QTest::newRow("not a folder") << WriteFailure::NotAFolder << ""
                                      << "该路径不是文件夹";
        QTest::newRow("no right") << WriteFailure::NoRight << ""
                                  << "没有写入权限";
        QTest::newRow("disk full") << WriteFailure::DiskFull << ""
                                   << "磁盘已满";
        QTest::newRow("too large") << WriteFailure::TooLarge << ""
                                   << "文件过大";
        QTest::newRow("no free name") << WriteFailure::NoFreeName << ""
                                      << "没有可用的文件名";
        QTest::newRow("the system's words") << WriteFailure::Other << "Input/output error"
                                            << "Input/output error";
        QTest::newRow("without their stop") << WriteFailure::Other << "Stale file handle. "
                                            << "Stale file handle";
        QTest::newRow("nothing said") << WriteFailure::Other << ""
                                      << "未知错误";
    }
    void failureReasons() {
        QFETCH(WriteFailure, failure);
        QFETCH(QString, systemText);
        QFETCH(QString, reason);
        QCOMPARE(writeFailureReason(failure, systemText), reason);
    }

    void saveFailedMessage() {
        const QString message = ::saveFailedMessage("/home/打字员/录音/会议 一", "磁盘已满");
        QCOMPARE(message, "保存失败：无法在文件夹“/home/打字员/录音/会议 一”中写入文稿（磁盘已满）。"
                          "可用 打开 → 另存为 保存到其他位置。");
        // A folder's name with "%1" in it is taken as it is.
        QCOMPARE(::saveFailedMessage("/a/%2", "x"),
                 "保存失败：无法在文件夹“/a/%2”中写入文稿（x）。可用 打开 → 另存为 保存到其他位置。");
    }
};

QTEST_GUILESS_MAIN(TranscriptSavesTest)
#include "transcript_saves_test.moc"
