// The settings file of a program installed for every user: read-only to the user, who keeps
// changes in a copy of their own; and of a portable folder, whose settings file stays beside the
// program. The program runs as an ordinary user (the test drops root in a child process), so
// that "may not write" is the system's own answer, not a stand-in. That user may not reach the
// build folder (a home of mode 0700, root's home): the child runs from a copy of this program
// in a folder every user can read.
#include "settings/profile_ini.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

QByteArray installedSettings() {
    return toGb18030(
        "; 安装时的设置\r\n[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n[其他]\r\nx=1\r\n");
}

QByteArray withValue(const QByteArray& content, const char* key, const char* value) {
    return writeIniValue(content, toGb18030("时间"), key, value);
}

// The child: starts the program's window, reads shijian2, writes it when asked, reads it again.
int act(const QString& dir, const QString& value) {
    QTextStream out(stdout);
    MessageBoxWatcher watcher;
    TMainForm1 form(std::make_unique<FakePlayer>(), dir + "/prog/tavrilo");
    out << "started: " << (form.terminationRequested() ? "no" : "yes") << "\n";
    out << "read: " << form.ReadStepSetting("shijian2") << "\n";
    if (!value.isEmpty()) {
        try {
            form.WriteStepSetting("shijian2", value);
            out << "read after writing: " << form.ReadStepSetting("shijian2") << "\n";
        } catch (const std::exception& failure) {
            out << "failed: " << failure.what() << "\n";
        }
    }
    for (const SeenBox& box : watcher.seen)
        out << "box: " << box.text << "\n";
    form.closeWithoutAsking();
    return 0;
}

// True when every user may pass through each folder on the way to path.
bool reachableByEveryone(const QString& path) {
    for (QDir dir(path);;) {
        struct stat info {};
        if (stat(QFile::encodeName(dir.absolutePath()).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (dir.isRoot())
            return true;
        dir.setPath(QFileInfo(dir.absolutePath()).path());
    }
}

bool copyReadable(const QString& from, const QString& to, QFile::Permissions extra = {}) {
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther | extra);
}

} // namespace

class InstalledSettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // This program and the files its environment names, where the child's user can read them.
    std::unique_ptr<QTemporaryDir> m_programDir;
    QString m_program;
    QString m_leakOptions;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString userCopy() const { return path("home/.config/tavrilo/Time.ini"); }

    // Runs the program as the user nobody; returns what it printed.
    QStringList runAsUser(const QString& value) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", path("home"));
        environment.insert("XDG_RUNTIME_DIR", path("home/run"));
        environment.remove("XDG_CONFIG_HOME");
        if (!m_leakOptions.isNull())
            environment.insert("LSAN_OPTIONS", m_leakOptions);
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(m_dir->path());
        child.setChildProcessModifier([] {
            setgroups(0, nullptr);
            if (setgid(kNoGroup) != 0 || setuid(kNobody) != 0)
                _exit(3);
        });
        child.start(m_program, {"--act", m_dir->path(), value});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return {"exit " + QString::number(child.exitCode()) + ": " + child.readAllStandardError()};
        return QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    // The program's folder as a package installs it: owned by root, the settings file 0644.
    void install(bool portable) {
        writeFile(path("prog/Time.ini"), installedSettings());
        QVERIFY(QDir().mkpath(path("home/run")));
        QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(chmod(QFile::encodeName(path("prog/Time.ini")).constData(), 0644) == 0);
        for (const QString& owned : {path("home"), path("home/run")})
            QVERIFY(chown(QFile::encodeName(owned).constData(), kNobody, kNoGroup) == 0);
        QVERIFY(chmod(QFile::encodeName(path("home/run")).constData(), 0700) == 0);
        if (portable) {
            // An unpacked copy of the user's own.
            for (const QString& owned : {path("prog"), path("prog/Time.ini")})
                QVERIFY(chown(QFile::encodeName(owned).constData(), kNobody, kNoGroup) == 0);
        }
    }

private slots:
    void initTestCase() {
        if (geteuid() != 0)
            QSKIP("needs root, to run the program as another user");
        m_programDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_programDir->isValid());
        QVERIFY(chmod(QFile::encodeName(m_programDir->path()).constData(), 0755) == 0);
        if (!reachableByEveryone(m_programDir->path()))
            QSKIP(qPrintable("the temporary folder " + QDir::tempPath() +
                             " is closed to other users, so the program cannot run as one; "
                             "set TMPDIR to a folder that every user can reach"));
        m_program = m_programDir->filePath("installed_settings_test");
        QVERIFY(copyReadable(QCoreApplication::applicationFilePath(), m_program,
                             QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        // A sanitizer build names its leak suppressions in the source folder.
        const QString leakOptions = qEnvironmentVariable("LSAN_OPTIONS");
        const QRegularExpressionMatch suppressions =
            QRegularExpression("suppressions=([^:]+)").match(leakOptions);
        if (suppressions.hasMatch()) {
            const QString copy = m_programDir->filePath("lsan.supp");
            QVERIFY(copyReadable(suppressions.captured(1), copy));
            m_leakOptions = QString(leakOptions)
                                .replace(suppressions.capturedStart(1), suppressions.capturedLength(1), copy);
        }
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void anInstalledProgramKeepsEachUsersChangesInTheirOwnCopy() {
        install(false);
        // Before any change: the program folder's values, and no copy yet.
        QCOMPARE(runAsUser({}), (QStringList{"started: yes", "read: 3"}));
        QVERIFY(!QFileInfo::exists(userCopy()));

        QCOMPARE(runAsUser("9"), (QStringList{"started: yes", "read: 3", "read after writing: 9"}));
        QCOMPARE(contentOf(path("prog/Time.ini")), installedSettings());
        // The copy is the program folder's file with the one change, every other line kept.
        QCOMPARE(contentOf(userCopy()), withValue(installedSettings(), "shijian2", "9"));

        // The next start reads the copy; a later change goes into it again.
        QCOMPARE(runAsUser("12"), (QStringList{"started: yes", "read: 9", "read after writing: 12"}));
        QCOMPARE(contentOf(userCopy()), withValue(installedSettings(), "shijian2", "12"));
        QCOMPARE(contentOf(path("prog/Time.ini")), installedSettings());
    }

    void theStartUpCheckStaysOnTheProgramFolder() {
        install(false);
        QCOMPARE(runAsUser("9").first(), QString("started: yes"));
        // Without the program folder's file the program does not start, copy or no copy.
        QVERIFY(QFile::remove(path("prog/Time.ini")));
        const QStringList seen = runAsUser({});
        QCOMPARE(seen.first(), QString("started: no"));
        QVERIFY(seen.size() >= 2 && seen.last().startsWith("box: "));
    }

    void aCopyThatCannotBeMadeIsAWriteFailure() {
        install(false);
        // A plain file where the user's configuration folder should be.
        writeFile(path("home/.config"), "not a folder");
        QCOMPARE(runAsUser("9"),
                 (QStringList{"started: yes", "read: 3", "failed: Unable to write to " + userCopy()}));
        QCOMPARE(contentOf(path("prog/Time.ini")), installedSettings());
    }

    void aPortableFolderKeepsItsSettingsBesideTheProgram() {
        install(true);
        QCOMPARE(runAsUser("9"), (QStringList{"started: yes", "read: 3", "read after writing: 9"}));
        QCOMPARE(contentOf(path("prog/Time.ini")), withValue(installedSettings(), "shijian2", "9"));
        QVERIFY(!QFileInfo::exists(path("home/.config/tavrilo")));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    if (argc == 4 && QByteArray(argv[1]) == "--act")
        return act(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    InstalledSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "installed_settings_test.moc"
