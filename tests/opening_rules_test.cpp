// The rules of a recording that comes from outside the window: the command line, the hand-off
// between two starts, a dropped list of files.
#include "opening/opening_rules.h"
#include "opening/recording_types.h"

#include <QTest>

Q_DECLARE_METATYPE(PathRules)
Q_DECLARE_METATYPE(HandOffAnswer)
Q_DECLARE_METATYPE(StartWay)

class OpeningRulesTest : public QObject {
    Q_OBJECT

private slots:
    void recordingArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<PathRules>("rules");
        QTest::addColumn<QString>("expected");
        const PathRules posix = PathRules::posix();
        const PathRules windows = PathRules::windows();
        QTest::newRow("none") << QStringList{"tavrilo"} << "/home/a" << posix << "";
        QTest::newRow("no program either") << QStringList{} << "/home/a" << posix << "";
        QTest::newRow("whole path") << QStringList{"tavrilo", "/srv/录音/会议 一.mp3"} << "/home/a" << posix
                                    << "/srv/录音/会议 一.mp3";
        QTest::newRow("relative to the folder started in")
            << QStringList{"tavrilo", "录音/talk.wav"} << "/home/张 三" << posix
            << "/home/张 三/录音/talk.wav";
        QTest::newRow("folder with its separator")
            << QStringList{"tavrilo", "talk.wav"} << "/" << posix << "/talk.wav";
        QTest::newRow("an option is no file")
            << QStringList{"tavrilo", "--verbose", "talk.wav"} << "/home/a" << posix << "/home/a/talk.wav";
        QTest::newRow("after -- every one is a file")
            << QStringList{"tavrilo", "--", "-talk.wav"} << "/home/a" << posix << "/home/a/-talk.wav";
        QTest::newRow("the first of several")
            << QStringList{"tavrilo", "/a.mp3", "/b.mp3"} << "/" << posix << "/a.mp3";
        QTest::newRow("an empty argument is skipped")
            << QStringList{"tavrilo", "", "/a.mp3"} << "/" << posix << "/a.mp3";
        QTest::newRow("a local address") << QStringList{"tavrilo", "file:///srv/%E5%BD%95%E9%9F%B3/a%20b.mp3"}
                                         << "/home/a" << posix << "/srv/录音/a b.mp3";
        QTest::newRow("another machine's address is skipped")
            << QStringList{"tavrilo", "file://server/share/a.mp3"} << "/home/a" << posix << "";
        QTest::newRow("a name that only looks like an address")
            << QStringList{"tavrilo", "filed.mp3"} << "/home/a" << posix << "/home/a/filed.mp3";
        QTest::newRow("windows: whole path") << QStringList{"tavrilo.exe", "D:\\录音\\会议 一.mp3"}
                                             << "C:\\Users\\a" << windows << "D:\\录音\\会议 一.mp3";
        QTest::newRow("windows: forward slashes")
            << QStringList{"tavrilo.exe", "D:/rec/a.mp3"} << "C:\\Users\\a" << windows << "D:/rec/a.mp3";
        QTest::newRow("windows: relative") << QStringList{"tavrilo.exe", "rec\\a.mp3"} << "C:\\Users\\a"
                                           << windows << "C:\\Users\\a\\rec\\a.mp3";
        QTest::newRow("windows: a shared folder") << QStringList{"tavrilo.exe", "\\\\server\\share\\a.mp3"}
                                                  << "C:\\Users\\a" << windows << "\\\\server\\share\\a.mp3";
        QTest::newRow("windows: a local address") << QStringList{"tavrilo.exe", "file:///D:/rec/a%20b.mp3"}
                                                  << "C:\\Users\\a" << windows << "D:\\rec\\a b.mp3";
        QTest::newRow("windows: a shared folder's address")
            << QStringList{"tavrilo.exe", "file://server/share/a.mp3"} << "C:\\Users\\a" << windows
            << "\\\\server\\share\\a.mp3";
        QTest::newRow("windows: a drive's own current folder")
            << QStringList{"tavrilo.exe", "D:a.mp3"} << "C:\\Users\\a" << windows << "D:a.mp3";
    }
    void recordingArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(PathRules, rules);
        QFETCH(QString, expected);
        QCOMPARE(::recordingArgument(arguments, folder, rules), expected);
    }

    void startWay_data() {
        QTest::addColumn<bool>("hasRecording");
        QTest::addColumn<HandOffAnswer>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<StartWay>("expected");
        QTest::newRow("no recording, none running")
            << false << HandOffAnswer::NoServer << false << StartWay::OwnWindow;
        QTest::newRow("no recording, one running: a second window")
            << false << HandOffAnswer::Taken << false << StartWay::OwnWindow;
        QTest::newRow("recording, none running")
            << true << HandOffAnswer::NoServer << true << StartWay::OwnWindowWithFile;
        QTest::newRow("recording, the running copy is hung")
            << true << HandOffAnswer::Silent << true << StartWay::OwnWindowWithFile;
        QTest::newRow("recording, the running copy took it")
            << true << HandOffAnswer::Taken << true << StartWay::Done;
    }
    void startWay() {
        QFETCH(bool, hasRecording);
        QFETCH(HandOffAnswer, answer);
        QFETCH(bool, asks);
        QFETCH(StartWay, expected);
        QCOMPARE(asksRunningCopy(hasRecording), asks);
        QCOMPARE(::startWay(hasRecording, answer), expected);
    }

    void handOffServerName_data() {
        QTest::addColumn<HandOffPlace>("place");
        QTest::addColumn<QString>("expected");
        QTest::newRow("linux, X") << HandOffPlace{false, "/run/user/1000", ":0", {}, 0}
                                  << "/run/user/1000/tavrilo-open-:0";
        QTest::newRow("linux, Wayland") << HandOffPlace{false, "/run/user/1000", "wayland-0", {}, 0}
                                        << "/run/user/1000/tavrilo-open-wayland-0";
        QTest::newRow("linux, a display named by its path")
            << HandOffPlace{false, "/run/user/1000/", "/tmp/wl/1", {}, 0}
            << "/run/user/1000/tavrilo-open-_tmp_wl_1";
        QTest::newRow("linux, no display")
            << HandOffPlace{false, "/run/user/1000", {}, {}, 0} << "/run/user/1000/tavrilo-open";
        QTest::newRow("linux, a folder with blanks and Chinese")
            << HandOffPlace{false, "/tmp/运行 时", ":1", {}, 0} << "/tmp/运行 时/tavrilo-open-:1";
        QTest::newRow("linux, no runtime folder: none") << HandOffPlace{false, {}, ":0", {}, 0} << "";
        QTest::newRow("linux, a relative runtime folder: none")
            << HandOffPlace{false, "run", ":0", {}, 0} << "";
        QTest::newRow("windows, user and session")
            << HandOffPlace{true, {}, {}, "张三", 2} << "tavrilo-open-张三-2";
        QTest::newRow("windows, a domain user")
            << HandOffPlace{true, {}, {}, "OFFICE\\li", 1} << "tavrilo-open-OFFICE_li-1";
    }
    void handOffServerName() {
        QFETCH(HandOffPlace, place);
        QFETCH(QString, expected);
        QCOMPARE(::handOffServerName(place), expected);
    }
    void handOffNamesDiffer() {
        // Two users, or two sessions of one user, never share the name.
        const QString a = ::handOffServerName({true, {}, {}, "li", 1});
        QVERIFY(a != ::handOffServerName({true, {}, {}, "wang", 1}));
        QVERIFY(a != ::handOffServerName({true, {}, {}, "li", 2}));
        QVERIFY(::handOffServerName({false, "/run/user/1000", ":0", {}, 0}) !=
                ::handOffServerName({false, "/run/user/1001", ":0", {}, 0}));
        QVERIFY(::handOffServerName({false, "/run/user/1000", ":0", {}, 0}) !=
                ::handOffServerName({false, "/run/user/1000", ":1", {}, 0}));
    }

    void handOffRequest_data() {
        QTest::addColumn<QString>("recording");
        QTest::newRow("plain") << "/srv/a.mp3";
        QTest::newRow("blanks and Chinese") << "/srv/录音 目录/会议 一.mp3";
        QTest::newRow("a line end in the name") << "/srv/a\nb.mp3";
        QTest::newRow("percent signs and plus") << "/srv/100%+a.mp3";
        QTest::newRow("windows") << "D:\\录音\\a.wma";
    }
    void handOffRequest() {
        QFETCH(QString, recording);
        QByteArray line = ::handOffRequest(recording);
        QVERIFY(line.endsWith('\n'));
        line.chop(1);
        QVERIFY(!line.contains('\n'));
        QCOMPARE(handOffRecording(line), std::optional<QString>(recording));
    }

    void notARequest_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no path") << QByteArray("open ");
        QTest::newRow("another word") << QByteArray("play /a.mp3");
        QTest::newRow("two paths") << QByteArray("open /a.mp3 /b.mp3");
        QTest::newRow("a NUL") << QByteArray("open /a%00.mp3");
        QTest::newRow("the answer") << handOffReady().chopped(1);
    }
    void notARequest() {
        QFETCH(QByteArray, line);
        QCOMPARE(handOffRecording(line), std::nullopt);
    }

    void handOffLines() {
        // Every line is one line, and the start tells the answer from the go-ahead.
        QVERIFY(handOffReady().endsWith('\n') && handOffReady().count('\n') == 1);
        QVERIFY(handOffGo().endsWith('\n') && handOffGo().count('\n') == 1);
        QVERIFY(handOffReady() != handOffGo());
    }

    void droppedRecording_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("note");
        QTest::newRow("one recording") << QStringList{"/srv/a.mp3"} << "/srv/a.mp3"
                                       << "";
        QTest::newRow("upper case") << QStringList{"/srv/A.WAV"} << "/srv/A.WAV"
                                    << "";
        QTest::newRow("a video") << QStringList{"/srv/会议.mkv"} << "/srv/会议.mkv"
                                 << "";
        QTest::newRow("a text file") << QStringList{"/srv/a.txt"} << ""
                                     << "拖入的文件不是录音文件，未打开。";
        QTest::newRow("no extension") << QStringList{"/srv/mp3"} << ""
                                      << "拖入的文件不是录音文件，未打开。";
        QTest::newRow("a folder named like a recording") << QStringList{"/srv/a.mp3/notes"} << ""
                                                         << "拖入的文件不是录音文件，未打开。";
        QTest::newRow("several, none a recording") << QStringList{"/srv/a.txt", "/srv/b.doc"} << ""
                                                   << "拖入的 2 个文件中没有录音文件，未打开。";
        QTest::newRow("several: the first recording")
            << QStringList{"/srv/a.txt", "/srv/二.m4a", "/srv/三.mp3"} << "/srv/二.m4a"
            << "拖入了 3 个文件，只打开其中第一个录音：二.m4a";
        QTest::newRow("nothing") << QStringList{} << ""
                                 << "";
    }
    void droppedRecording() {
        QFETCH(QStringList, paths);
        QFETCH(QString, recording);
        QFETCH(QString, note);
        const DroppedFiles dropped = ::droppedRecording(paths);
        QCOMPARE(dropped.recording, recording);
        QCOMPARE(dropped.count, paths.size());
        QCOMPARE(droppedNote(dropped, PathRules::posix()), note);
    }
    void droppedNoteNamesTheFileOnWindows() {
        const DroppedFiles dropped = ::droppedRecording({"D:\\rec\\a.txt", "D:\\rec\\会议.wma"});
        QCOMPARE(droppedNote(dropped, PathRules::windows()),
                 "拖入了 2 个文件，只打开其中第一个录音：会议.wma");
    }

    void recordingTypes() {
        // One entry an extension, lower case, each with a media type.
        QStringList seen;
        for (const RecordingType& type : ::recordingTypes()) {
            QVERIFY2(!seen.contains(type.extension), qPrintable(type.extension));
            seen.append(type.extension);
            QCOMPARE(type.extension, type.extension.toLower());
            QVERIFY2(!type.mimeTypes.isEmpty(), qPrintable(type.extension));
        }
        QCOMPARE(recordingMimeTypes().removeDuplicates(), 0);
    }
};

QTEST_APPLESS_MAIN(OpeningRulesTest)
#include "opening_rules_test.moc"
