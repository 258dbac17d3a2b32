// The hand-off over Windows' named pipes, in one process: the copy's pipe is served on a thread of
// its own, so a start in the same process reaches it. Under Wine in every test run.
#include "opening/hand_off.h"

#include <QCoreApplication>
#include <QTest>

#include <windows.h>

class HandOffWindowsTest : public QObject {
    Q_OBJECT

private:
    QString name(const char* which) const {
        return QStringLiteral("tavrilo-open-test-%1-%2").arg(GetCurrentProcessId()).arg(which);
    }

private slots:
    void theCopyTakesARecording() {
        QStringList taken;
        HandOffServer server(name("take"), [&](const QString& path) { taken.append(path); });
        QVERIFY(server.isListening());
        QCOMPARE(handOver(name("take"), "D:\\录音\\会议 一.mp3"), HandOffAnswer::Taken);
        QCOMPARE(handOver(name("take"), "D:\\录音\\二.wav"), HandOffAnswer::Taken);
        QTRY_COMPARE(taken, (QStringList{"D:\\录音\\会议 一.mp3", "D:\\录音\\二.wav"}));
    }

    void noCopyNoAnswer() {
        QCOMPARE(handOver(name("none"), "D:\\a.mp3"), HandOffAnswer::NoServer);
        QCOMPARE(handOver({}, "D:\\a.mp3"), HandOffAnswer::NoServer);
    }

    void aSecondCopyLeavesTheNameToTheFirst() {
        QStringList first;
        QStringList second;
        HandOffServer one(name("two"), [&](const QString& path) { first.append(path); });
        HandOffServer two(name("two"), [&](const QString& path) { second.append(path); });
        QVERIFY(one.isListening());
        QVERIFY(!two.isListening());
        QCOMPARE(handOver(name("two"), "D:\\a.mp3"), HandOffAnswer::Taken);
        QTRY_COMPARE(first, QStringList{"D:\\a.mp3"});
        QVERIFY(second.isEmpty());
    }

    void aCopyThatDoesNotAnswerIsLeftAfterTheWait() {
        // A pipe that takes the connection and never reads: a hung copy.
        const std::wstring path = (QStringLiteral("\\\\.\\pipe\\") + name("hung")).toStdWString();
        HANDLE hung = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
        QVERIFY(hung != INVALID_HANDLE_VALUE);
        OVERLAPPED overlapped{};
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ConnectNamedPipe(hung, &overlapped);
        QCOMPARE(handOver(name("hung"), "D:\\a.mp3", 500), HandOffAnswer::Silent);
        CloseHandle(hung);
        CloseHandle(overlapped.hEvent);
    }

    void aStartThatSaysNothingHoldsUpNoOneElse() {
        QStringList taken;
        HandOffServer server(name("quiet"), [&](const QString& path) { taken.append(path); });
        const std::wstring path = (QStringLiteral("\\\\.\\pipe\\") + name("quiet")).toStdWString();
        HANDLE quiet =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(quiet != INVALID_HANDLE_VALUE);
        // The quiet one is let go after a while; generous, for a busy machine.
        QCOMPARE(handOver(name("quiet"), "D:\\a.mp3", 15000), HandOffAnswer::Taken);
        QTRY_COMPARE(taken, QStringList{"D:\\a.mp3"});
        CloseHandle(quiet);
    }

    void theNameOfThisUsersSession() {
        const HandOffPlace place = currentHandOffPlace();
        QVERIFY(place.windows);
        QVERIFY(!place.userName.isEmpty());
        QVERIFY(handOffServerName(place).startsWith("tavrilo-open-"));
    }
};

QTEST_GUILESS_MAIN(HandOffWindowsTest)
#include "hand_off_windows_test.moc"
