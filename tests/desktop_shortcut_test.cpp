// The desktop shortcut: the launcher's text, the file in a desktop folder of the test's own (the
// real user's desktop is never touched), a real launch of it, and the menu command.
#include "shell/application.h"
#include "shell/desktop_entry.h"
#include "shell/desktop_shortcut.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(unreadable)";
    return file.readAll();
}

// How a desktop reads an Exec value back: first the string escapes, then the quoting; a literal
// percent sign is written "%%".
QStringList readExec(const QString& value) {
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == 's'   ? QChar(' ')
                         : next == 'n' ? QChar('\n')
                         : next == 't' ? QChar('\t')
                         : next == 'r' ? QChar('\r')
                                       : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < unescaped.size() &&
                       QString("\"`$\\").contains(unescaped[i + 1])) {
                current += unescaped[++i];
            } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
                current += unescaped[++i];
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == ' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

QString valueOf(const QByteArray& entry, const QString& key) {
    for (const QString& line : QString::fromUtf8(entry).split('\n')) {
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    }
    return "(missing)";
}

const QString kLauncherName = QStringLiteral("Tavrilo软件.desktop");

} // namespace

class DesktopShortcutTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString desktop() const { return m_home.filePath("Desktop"); }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // The menu command writes into the desktop folder of a home of the test's own.
        QVERIFY(m_home.isValid());
        QStandardPaths::setTestModeEnabled(true); // no user-dirs.dirs of the real user
        qputenv("HOME", m_home.path().toLocal8Bit());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop());
    }

    void init() {
        QDir(desktop()).removeRecursively();
        QVERIFY(QDir().mkpath(desktop()));
    }

    void quotedExecArguments_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/opt/tavrilo/tavrilo"
                               << "\"/opt/tavrilo/tavrilo\"";
        QTest::newRow("blanks") << "/opt/my apps/tavrilo"
                                << "\"/opt/my apps/tavrilo\"";
        QTest::newRow("quotes") << "/a\"b'c/t"
                                << "\"/a\\\"b'c/t\"";
        QTest::newRow("shell characters") << "/a$HOME`id`/t"
                                          << "\"/a\\$HOME\\`id\\`/t\"";
        QTest::newRow("field code") << "/a%f/t"
                                    << "\"/a%%f/t\"";
        QTest::newRow("backslash") << "/a\\b/t"
                                   << "\"/a\\\\b/t\"";
        QTest::newRow("Chinese") << "/home/用户/速记/tavrilo"
                                 << "\"/home/用户/速记/tavrilo\"";
    }
    void quotedExecArguments() {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        QCOMPARE(quotedExecArgument(path), quoted);
    }

    void entryValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("backslash doubled") << "a\\b"
                                           << "a\\\\b";
        QTest::newRow("line break") << "a\nb\rc\td"
                                    << "a\\nb\\rc\\td";
        QTest::newRow("leading blank") << " a b"
                                       << "\\sa b";
    }
    void entryValues() {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QCOMPARE(desktopEntryValue(value), stored);
    }

    void theExecLineReadsBackAsThePath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("blanks and quotes") << "/opt/my \"best\" 'apps'/tavrilo";
        QTest::newRow("every special character") << "/x/$(rm -rf ~)`id`;|&<>*?#~ %f %% \\\\n\\/t";
        QTest::newRow("a line break") << "/x/a\nb/t";
        QTest::newRow("a blank at the end") << "/x/a /t ";
    }
    void theExecLineReadsBackAsThePath() {
        QFETCH(QString, path);
        const QByteArray entry = desktopEntryText({"T", path, "/x/", "tavrilo"}).toUtf8();
        QCOMPARE(readExec(valueOf(entry, "Exec")), QStringList{path});
    }

    void launcherFile() {
        const QString exe = m_home.filePath("程序 \"目录\"/tavrilo");
        const QString path = writeDesktopLauncher(exe, desktop());
        QCOMPARE(path, QDir(desktop()).filePath(kLauncherName));
        const QByteArray entry = readAll(path);
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        QCOMPARE(valueOf(entry, "Type"), QString("Application"));
        QCOMPARE(valueOf(entry, "Name"), QString("Tavrilo软件"));
        QCOMPARE(readExec(valueOf(entry, "Exec")), QStringList{exe});
        QCOMPARE(valueOf(entry, "Path"), m_home.filePath("程序 \"目录\"/"));
        QCOMPARE(valueOf(entry, "Icon"), QString("tavrilo")); // no icon file beside this executable
        QVERIFY(QFile::permissions(path) & QFileDevice::ExeOwner);
        QVERIFY(QFile::permissions(path) & QFileDevice::ExeOther);
    }

    void iconBesideTheExecutable() {
        QVERIFY(QDir().mkpath(m_home.filePath("bin")));
        writeFile(m_home.filePath("bin/tavrilo.png"), "png");
        const QString path = writeDesktopLauncher(m_home.filePath("bin/tavrilo"), desktop());
        QCOMPARE(valueOf(readAll(path), "Icon"), m_home.filePath("bin/tavrilo.png"));
    }

    void writtenAgainAfterAMove() {
        writeDesktopLauncher("/old/place/tavrilo", desktop());
        const QString path = writeDesktopLauncher("/new/place/tavrilo", desktop());
        QCOMPARE(QDir(desktop()).entryList(QDir::Files), QStringList{kLauncherName});
        QCOMPARE(readExec(valueOf(readAll(path), "Exec")), QStringList{"/new/place/tavrilo"});
        QCOMPARE(valueOf(readAll(path), "Path"), QString("/new/place/"));
    }

    void aLinkInThePlaceIsReplacedNotFollowed() {
        const QString other = m_home.filePath("other.txt");
        writeFile(other, "keep me");
        QVERIFY(QFile::link(other, QDir(desktop()).filePath(kLauncherName)));
        const QString path = writeDesktopLauncher("/opt/tavrilo/tavrilo", desktop());
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readAll(other), QByteArray("keep me"));
    }

    void failures_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("no desktop folder") << "missing";
        QTest::newRow("a file where the folder should be") << "file";
        QTest::newRow("a folder where the launcher should be") << "blocked";
        QTest::newRow("no folder named") << "";
    }
    void failures() {
        QFETCH(QString, folder);
        QString path = folder.isEmpty() ? QString() : m_home.filePath(folder);
        if (folder == "file")
            writeFile(path, "x");
        if (folder == "blocked")
            QVERIFY(QDir().mkpath(path + "/" + kLauncherName));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeDesktopLauncher("/opt/tavrilo/tavrilo", path));
    }

    void aRealLaunchRunsTheProgramInItsFolder() {
        // GLib's launcher reads the file as a desktop does; a path with blanks, quotes, "$" and a
        // backslash must reach the program whole. (GLib refuses any program path with "%".)
        const QString gio = QStandardPaths::findExecutable("gio");
        if (gio.isEmpty())
            QSKIP("gio is not installed");
        const QString folder = m_home.filePath("my \"apps\" $HOME `x` \\d");
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + "/run me";
        const QString marker = m_home.filePath("ran.txt");
        writeFile(program,
                  "#!/bin/sh\nprintf '%s|%s|%s' \"$0\" \"$#\" \"$PWD\" > '" + marker.toUtf8() + "'\n");
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));

        const QString launcher = writeDesktopLauncher(program, desktop());
        QProcess launch;
        launch.start(gio, {"launch", launcher});
        QVERIFY(launch.waitForFinished(10000));
        QCOMPARE(launch.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(readAll(marker)), program + "|0|" + folder, 5000);
    }

    void menuCommand_data() {
        QTest::addColumn<bool>("desktopThere");
        QTest::addColumn<QString>("notice");
        QTest::newRow("works") << true << "成功创建软件快捷方式到桌面！";
        QTest::newRow("no desktop folder") << false << "创建桌面快捷方式失败！";
    }
    void menuCommand() {
        QFETCH(bool, desktopThere);
        QFETCH(QString, notice);
        if (!desktopThere)
            QVERIFY(QDir(desktop()).removeRecursively());
        QTemporaryDir programDir;
        writeFile(programDir.filePath("Time.ini"), "[x]\r\n");
        TMainForm1 form(std::make_unique<FakePlayer>(), programDir.filePath("tavrilo"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        MessageBoxWatcher watcher;
        // Twice: one launcher, written twice, and the same notice each time.
        for (int run = 0; run < 2; ++run)
            form.findChild<QAction*>("N22")->trigger();
        QCOMPARE(watcher.seen.size(), 2);
        for (const SeenBox& box : watcher.seen) {
            QCOMPARE(box.text, notice);
            QCOMPARE(box.title, QString("Tavrilo"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
        }
        const QString launcher = QDir(desktop()).filePath(kLauncherName);
        QCOMPARE(QFile::exists(launcher), desktopThere);
        if (desktopThere)
            QCOMPARE(readExec(valueOf(readAll(launcher), "Exec")),
                     QStringList{programDir.filePath("tavrilo")});
        form.closeWithoutAsking();
    }
};

QTEST_MAIN(DesktopShortcutTest)
#include "desktop_shortcut_test.moc"
