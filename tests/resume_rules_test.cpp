// The rules of picking up where the typist stopped: the recent recordings' order and limit, the
// file that keeps them (a damaged one read as none), the menu's items and the strip's note.
#include "playback/recent_recordings.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Recordings = QList<RecentRecording>;

// Registered so that both types can serve as columns in the data-driven tests below.
Q_DECLARE_METATYPE(RecentRecording)
Q_DECLARE_METATYPE(Recordings)

namespace {

// Arguments in the order that reads best in the rows; RecentRecording itself is built as path,
// position, caret, time.
RecentRecording entry(const QString& path, qint64 time, double position = 0, int caret = 0) {
    return RecentRecording{path, position, caret, time};
}

// Only the paths, in list order, for rows where order alone is checked.
QStringList pathsOf(const Recordings& list) {
    QStringList paths;
    for (const RecentRecording& recording : list)
        paths << recording.path;
    return paths;
}

} // namespace

class ResumeRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives mergedRecordings an earlier and a later list and expects one entry per exact
    // path, the one of latest time, newest first. Equal times go to the later list's entry;
    // between recordings of equal time, the one met first wins, with the later list read before
    // the earlier.
    void merging_data() {
        QTest::addColumn<Recordings>("earlier");
        QTest::addColumn<Recordings>("later");
        QTest::addColumn<Recordings>("merged");
        // a1 and a2 are one recording at two times with different places and carets; b and c are
        // others.
        const auto a1 = entry("/r/a.mp3", 100, 12, 3);
        const auto a2 = entry("/r/a.mp3", 300, 40, 9);
        const auto b = entry("/r/b.mp3", 200);
        const auto c = entry("/r/c.mp3", 50);
        // Times c 50, b 200, a1 100 give b, a1, c, whichever list each came from.
        QTest::newRow("newest first") << Recordings{c, b} << Recordings{a1} << Recordings{b, a1, c};
        QTest::newRow("the later entry of a recording")
            << Recordings{a2, b} << Recordings{a1} << Recordings{a2, b};
        QTest::newRow("a new place") << Recordings{a1, b} << Recordings{a2} << Recordings{a2, b};
        // Same path and same time: the later list's entry, position 2, wins over position 1.
        QTest::newRow("of the same time, the later list's")
            << Recordings{entry("/r/a.mp3", 100, 1)} << Recordings{entry("/r/a.mp3", 100, 2)}
            << Recordings{entry("/r/a.mp3", 100, 2)};
        QTest::newRow("a recording twice in one list")
            << Recordings{} << Recordings{a1, b, a2} << Recordings{a2, b};
        QTest::newRow("the latest of many entries of a recording")
            << Recordings{entry("/r/a.mp3", 100), a2, entry("/r/a.mp3", 200)} << Recordings{a1}
            << Recordings{a2};
        // All at time 200: b and a from the later list are met first, so they come before c from
        // the earlier list.
        QTest::newRow("of the same time, the recording met first")
            << Recordings{entry("/r/c.mp3", 200)} << Recordings{b, entry("/r/a.mp3", 200)}
            << Recordings{b, entry("/r/a.mp3", 200), entry("/r/c.mp3", 200)};
        // Its place in the order is where it was met first, not where its newest entry stands.
        QTest::newRow("of the same time, met first by an older entry")
            << Recordings{} << Recordings{a1, b, entry("/r/a.mp3", 200)}
            << Recordings{entry("/r/a.mp3", 200), b};
        // Paths are compared exactly: a doubled slash or another case makes a separate recording,
        // ordered by its own time.
        QTest::newRow("other spellings of a path are other recordings")
            << Recordings{entry("/r//a.mp3", 20), entry("/r/A.mp3", 30)} << Recordings{entry("/r/a.mp3", 10)}
            << Recordings{entry("/r/A.mp3", 30), entry("/r//a.mp3", 20), entry("/r/a.mp3", 10)};
        Recordings sameTime;
        // kKeptRecordings + 5 entries, all at time 100. With fifty kept, earlier holds entries
        // 40–54 and later holds 0–39. The later list is met first, so 0–39 and then 40–49 fill the
        // fifty.
        for (int i = 0; i < kKeptRecordings + 5; ++i)
            sameTime << entry(QStringLiteral("/r/%1.wav").arg(i), 100);
        QTest::newRow("more than are kept, all of one time: the first met")
            << sameTime.mid(kKeptRecordings - 10) << sameTime.first(kKeptRecordings - 10)
            << sameTime.first(kKeptRecordings);
        QTest::newRow("nothing") << Recordings{} << Recordings{} << Recordings{};
    }
    void merging() {
        QFETCH(Recordings, earlier);
        QFETCH(Recordings, later);
        QFETCH(Recordings, merged);
        QCOMPARE(mergedRecordings(earlier, later), merged);
    }

    void fiftyAreKept() {
        Recordings list;
        // Each round merges one new entry with a larger time, so it goes to the front. After 60
        // rounds the newest fifty remain, 59 down to 10.
        for (int i = 0; i < 60; ++i)
            list = mergedRecordings(list, {entry(QStringLiteral("/r/%1.wav").arg(i), 1000 + i)});
        QCOMPARE(list.size(), kKeptRecordings);
        QCOMPARE(list.first().path, QStringLiteral("/r/59.wav"));
        QCOMPARE(list.last().path, QStringLiteral("/r/10.wav"));
        // Opening an old one again brings it to the front; the oldest kept goes.
        list = mergedRecordings(list, {entry("/r/3.wav", 2000)});
        QCOMPARE(list.size(), kKeptRecordings);
        QCOMPARE(pathsOf(list).first(), QStringLiteral("/r/3.wav"));
        QVERIFY(!pathsOf(list).contains(QStringLiteral("/r/10.wav")));
    }

    // A file within the reader's limit, each of its recordings in it three times, the latest entry
    // last: the newest 50 recordings, each with its latest entry.
    void aFileOfManyEntries() {
        // 600 recordings, each three times, 1800 entries in all, which still fit within
        // kLargestRecentFileBytes as checked below.
        constexpr int kRecordings = 600;
        const auto pathOf = [](int i) {
            // 7919 shares no factor with 600, so i*7919 % 600 takes each value 0–599 exactly once.
            // The paths are distinct, but the names do not follow i; for example, i = 1 gives
            // 119.wav.
            return QStringLiteral("/录音/%1.wav").arg(qint64(i) * 7919 % kRecordings);
        };
        Recordings list;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < kRecordings; ++i)
                list << entry(pathOf(i), 1'000'000 + qint64(i) * 3 + round, round, i);
        const QByteArray bytes = recentRecordingsBytes(list);
        QVERIFY(bytes.size() <= kLargestRecentFileBytes);
        Recordings newest;
        // The expected result is i = 599 down to 550, each with its round-2 entry, so reading a
        // file applies the same one-per-path, newest-first limit as merging.
        for (int i = kRecordings - 1; i >= kRecordings - kKeptRecordings; --i)
            newest << entry(pathOf(i), 1'000'000 + qint64(i) * 3 + 2, 2, i);
        QCOMPARE(recentRecordingsOf(bytes), newest);
    }

    // Paths so long that 50 of them make a file larger than is read: the newest entries that fit
    // are written, so that the file is read again.
    void writtenWithinWhatIsRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("recent-recordings.json");
        Recordings list;
        for (int i = 0; i < kKeptRecordings; ++i)
            list << entry(QStringLiteral("C:\\录音\\%1\\").arg(i) + QString(2000, QChar(u'长')) + ".wav",
                          1000 - i);
        // An empty result means success; readingAndWriting shows that a failed write returns a
        // non-empty string.
        QCOMPARE(writeRecentRecordings(path, list), QString());
        QVERIFY(QFileInfo(path).size() <= kLargestRecentFileBytes);
        const Recordings read = readRecentRecordings(path);
        QVERIFY(!read.isEmpty() && read.size() < list.size());
        // What is read back is a prefix of the list: the newest entries, unchanged, and the rest
        // left out.
        QCOMPARE(read, list.first(read.size()));
        // No more would have fitted.
        QVERIFY(recentRecordingsBytes(list.first(read.size() + 1)).size() > kLargestRecentFileBytes);
    }

    void entryOfARecording() {
        const Recordings list{entry("/r/a.mp3", 100, 138, 5)};
        QCOMPARE(recordingIn(list, "/r/a.mp3"), entry("/r/a.mp3", 100, 138, 5));
        // For a path not in the list, an entry for that path comes back with time 0 and no place
        // or caret.
        QCOMPARE(recordingIn(list, "/r/b.mp3"), entry("/r/b.mp3", 0));
    }

    void fileRoundTrip() {
        // Non-ASCII characters, spaces, backslashes and an ampersand must survive the file. So
        // must millisecond times of thirteen digits.
        const Recordings list{entry("/录音/访谈 1.mp3", 1765000000123, 138.25, 2048),
                              entry("C:\\录音\\b&c.wav", 1765000000000, 0, 0)};
        Recordings expected = list;
        // 138.25 comes back as 138.3, so the halfway case rounds up; the second entry's 0 stays 0.
        expected[0].position = 138.3; // kept to a tenth of a second
        QCOMPARE(recentRecordingsOf(recentRecordingsBytes(list)), expected);
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("paths");
        const QByteArray whole = recentRecordingsBytes({entry("/r/a.mp3", 200, 5), entry("/r/b.mp3", 100)});
        QTest::newRow("whole") << whole << QStringList{"/r/a.mp3", "/r/b.mp3"};
        // Losing the last ten bytes makes the whole file count as none, not the entries before the
        // cut.
        QTest::newRow("cut short") << whole.left(whole.size() - 10) << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("zeros, as after a power cut") << QByteArray(300, '\0') << QStringList{};
        QTest::newRow("not JSON") << QByteArray("[听打]\r\nzidonghuitui=0\r\n") << QStringList{};
        // The kind and version fields must match exactly, and recordings must be an array;
        // otherwise the file reads as none.
        QTest::newRow("another kind of file")
            << QByteArray(R"({"kind":"other","version":1,"recordings":[]})") << QStringList{};
        QTest::newRow("a later version")
            << QByteArray(R"({"kind":"tavrilo-recent-recordings","version":2,"recordings":[]})")
            << QStringList{};
        QTest::newRow("no list") << QByteArray(
                                        R"({"kind":"tavrilo-recent-recordings","version":1,"recordings":{}})")
                                 << QStringList{};
        // Each entry that fails a check is dropped on its own: an empty path, a negative position,
        // or a position given as text. So are a negative or huge caret, a missing time, a huge
        // position or time, and a bare number. The two good ones stay, newest first.
        QTest::newRow("entries that make no sense are left out")
            << QByteArray(R"({"kind":"tavrilo-recent-recordings","version":1,"recordings":[)"
                          R"({"path":"","position":1,"caret":0,"time":5},)"
                          R"({"path":"/r/neg.mp3","position":-1,"caret":0,"time":5},)"
                          R"({"path":"/r/text.mp3","position":"12","caret":0,"time":5},)"
                          R"({"path":"/r/caret.mp3","position":1,"caret":-3,"time":5},)"
                          R"({"path":"/r/big.mp3","position":1,"caret":1e12,"time":5},)"
                          R"({"path":"/r/notime.mp3","position":1,"caret":0},)"
                          R"({"path":"/r/endless.mp3","position":1e300,"caret":0,"time":5},)"
                          R"({"path":"/r/never.mp3","position":1,"caret":0,"time":1e300},)"
                          R"(7,)"
                          R"({"path":"/r/old.mp3","position":1,"caret":0,"time":4},)"
                          R"({"path":"/r/good.mp3","position":1,"caret":0,"time":6}]})")
            << QStringList{"/r/good.mp3", "/r/old.mp3"};
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, paths);
        QCOMPARE(pathsOf(recentRecordingsOf(bytes)), paths);
    }

    void readingAndWriting() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data/recent-recordings.json");
        // Missing, a folder, too large: none, and nothing breaks.
        QCOMPARE(readRecentRecordings(path), Recordings{});
        // A folder stands where the file should be, so reading gives none and writing reports
        // failure.
        QVERIFY(QDir().mkpath(path));
        QCOMPARE(readRecentRecordings(path), Recordings{});
        QVERIFY(!writeRecentRecordings(path, {entry("/r/a.mp3", 1)}).isEmpty());
        QVERIFY(QDir(path).removeRecursively());
        // One byte over the limit reads as none, whatever the bytes are.
        writeFile(path, QByteArray(kLargestRecentFileBytes + 1, ' '));
        QCOMPARE(readRecentRecordings(path), Recordings{});

        // Written whole, its missing folder made.
        const QString fresh = dir.filePath("new/folder/recent-recordings.json");
        const Recordings list{entry("/r/a.mp3", 2, 7.5, 3), entry("/r/b.mp3", 1)};
        // Two levels of missing folders are made, and the list reads back equal.
        QCOMPARE(writeRecentRecordings(fresh, list), QString());
        QCOMPARE(readRecentRecordings(fresh), list);

        // A file where the folder should be: the write fails and leaves what was there.
        writeFile(dir.filePath("blocked"), "x");
        // "blocked" is a file, so the folder for the settings cannot be made; the write fails and
        // the file keeps its one byte.
        QVERIFY(!writeRecentRecordings(dir.filePath("blocked/recent-recordings.json"), list).isEmpty());
        QCOMPARE(contentOf(dir.filePath("blocked")), QByteArray("x"));
    }

    void menuItems_data() {
        QTest::addColumn<RecentRecording>("recording");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("item");
        // Only the file name, then a tab, then the place as hh:mm:ss with seconds cut down, not
        // rounded: 138.6 s is 2×60 + 18, so 00:02:18.
        QTest::newRow("there") << entry("/录音/访谈.mp3", 1, 138.6) << true << "访谈.mp3\t00:02:18";
        // A missing file gets a note after its name and before the tab; the time still shows.
        QTest::newRow("gone") << entry("/录音/访谈.mp3", 1, 138.6) << false
                              << "访谈.mp3（文件已不存在）\t00:02:18";
        // 3725 s is 1×3600 + 2×60 + 5, so 01:02:05.
        QTest::newRow("an hour in") << entry("/录音/长.wav", 1, 3725) << true << "长.wav\t01:02:05";
        // Qt menus read a single & as a shortcut marker, so it is doubled to show one.
        QTest::newRow("an ampersand stays one") << entry("/录音/A&B.wav", 1) << true << "A&&B.wav\t00:00:00";
    }
    void menuItems() {
        QFETCH(RecentRecording, recording);
        QFETCH(bool, exists);
        QFETCH(QString, item);
        QCOMPARE(recentItemText(recording, exists), item);
    }

    void notes() {
        // 138.9 s also shows 00:02:18, cut and not rounded; the key name goes into the note as it
        // is given.
        QCOMPARE(lastPlaceNote(entry("/r/a.mp3", 1, 138.9), "Ctrl+J"),
                 QStringLiteral("上次听到 00:02:18（Ctrl+J 继续）"));
        QCOMPARE(lastPlaceNote(entry("/r/a.mp3", 1, 138), "F4"),
                 QStringLiteral("上次听到 00:02:18（F4 继续）"));
        // Left at the start: nothing to go back to.
        QCOMPARE(lastPlaceNote(entry("/r/a.mp3", 1, 0.4, 20), "Ctrl+J"), QString());
        QCOMPARE(noPlaceNote(), QStringLiteral("没有记下此录音上次听到的位置。"));
    }

    void fileBesideTheJournal() {
        QTemporaryDir data;
        const QString beside = data.filePath("recent-recordings.json");
        // The file sits in the journal path's folder, with or without a trailing slash; an empty
        // journal path gives an empty path.
        QCOMPARE(recentRecordingsPath(data.filePath("journal")), beside);
        QCOMPARE(recentRecordingsPath(data.filePath("journal") + "/"), beside);
        QCOMPARE(recentRecordingsPath(""), QString());
    }
};

QTEST_GUILESS_MAIN(ResumeRulesTest)
#include "resume_rules_test.moc"
