// Two starts of the real program (offscreen, real player): a later start with a recording hands
// it to the copy running and ends; with that copy hung, it opens the recording in a window of its
// own, and the hung copy, once it goes on, does not open it a second time.
#include "support/wav_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

// Generous: the machine is shared, and a start loads the player.
constexpr int kWaitMs = 60000;

// Whether the process holds the file open: the player keeps a loaded recording open.
bool holdsOpen(qint64 pid, const QString& path) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == path)
            return true;
    }
    return false;
}

} // namespace

class OpeningProcessesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir; // the recordings and the user's folders
    std::unique_ptr<QTemporaryDir> m_run; // the user's runtime folder: short, a socket's path is
    std::vector<std::unique_ptr<QProcess>> m_started;

    QString recording(const QString& name) const { return m_dir->filePath("录音 文件/" + name); }

    QProcess* start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_run->path());
        environment.insert("HOME", m_dir->filePath("home"));
        environment.insert("XDG_CONFIG_HOME", m_dir->filePath("home/config"));
        environment.insert("XDG_DATA_HOME", m_dir->filePath("home/data"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_dir->filePath("录音 文件"));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(TAVRILO_BINARY, arguments);
        if (!process->waitForStarted(kWaitMs))
            qFatal("the program did not start");
        m_started.push_back(std::move(process));
        return m_started.back().get();
    }

    bool listening() const { return socketFile() != 0; }
    // The inode of the socket that a copy listens on, 0 when there is none.
    ino_t socketFile() const {
        const QStringList names = QDir(m_run->path()).entryList({"tavrilo-open*"}, QDir::System);
        struct stat status {};
        if (names.isEmpty() ||
            stat(QFile::encodeName(m_run->filePath(names.first())).constData(), &status) != 0)
            return 0;
        return status.st_ino;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/开启 测试-XXXXXX");
        m_run = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid() && m_run->isValid());
        QVERIFY(chmod(QFile::encodeName(m_run->path()).constData(), 0700) == 0);
        QVERIFY(QDir().mkpath(recording({})));
        writeToneWav(recording("一.wav"), 2);
        writeToneWav(recording("二.wav"), 2);
    }

    void cleanup() {
        for (const auto& process : m_started) {
            ::kill(pid_t(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished(kWaitMs);
        }
        m_started.clear();
        m_run.reset();
        m_dir.reset();
    }

    void aLaterStartHandsItsRecordingToTheRunningCopy() {
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(listening(), kWaitMs);

        // Named relative to the folder it starts in, as a terminal does.
        QProcess* second = start({"一.wav"});
        QVERIFY(second->waitForFinished(kWaitMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(first->processId(), recording("一.wav")), kWaitMs);
    }

    void aStartWithoutARecordingOpensAWindowOfItsOwn() {
        start({});
        QTRY_VERIFY_WITH_TIMEOUT(listening(), kWaitMs);
        QProcess* second = start({});
        // Still running: its own window, its own journal.
        QVERIFY(!second->waitForFinished(3000));
        QCOMPARE(second->state(), QProcess::Running);
    }

    void aHungCopyLeavesTheRecordingToTheLaterStart() {
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(listening(), kWaitMs);
        ::kill(pid_t(first->processId()), SIGSTOP);

        QProcess* second = start({recording("二.wav")});
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(second->processId(), recording("二.wav")), kWaitMs);
        QCOMPARE(second->state(), QProcess::Running);

        // The hung copy goes on: it got no go-ahead, so it leaves the recording alone and keeps
        // taking later starts' recordings.
        ::kill(pid_t(first->processId()), SIGCONT);
        QProcess* third = start({recording("一.wav")});
        QVERIFY(third->waitForFinished(kWaitMs));
        QCOMPARE(third->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(first->processId(), recording("一.wav")), kWaitMs);
        QVERIFY(!holdsOpen(first->processId(), recording("二.wav")));
    }

    void aNameLeftByACrashIsTakenOver() {
        QProcess* first = start({});
        QTRY_VERIFY_WITH_TIMEOUT(listening(), kWaitMs);
        first->kill();
        QVERIFY(first->waitForFinished(kWaitMs));
        // Killed: its socket file stays, and nobody listens there.
        const ino_t left = socketFile();
        QVERIFY(left != 0);

        // The next copy takes the name over: a later start's recording goes to it.
        QProcess* second = start({});
        QTRY_VERIFY_WITH_TIMEOUT(socketFile() != 0 && socketFile() != left, kWaitMs);
        QProcess* third = start({recording("二.wav")});
        QVERIFY(third->waitForFinished(kWaitMs));
        QCOMPARE(third->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(second->processId(), recording("二.wav")), kWaitMs);
    }
};

QTEST_GUILESS_MAIN(OpeningProcessesTest)
#include "opening_processes_test.moc"
