// Writes that fail, made real without taking rights away (the tests may run as root): a file-size
// limit in a process of its own, as a full disk does it (writes end with EFBIG), and a plain file
// where a folder should be. Saving a transcript, the step-durations dialog and the desktop
// launcher each say that it failed, keep the typist's text, leave every earlier file byte for
// byte as it was and leave no temporary file behind.
//
// The program runs in a child process (this test's own executable with --act): the limit then
// holds for it alone. The child does what the typist does and prints what it saw.
#include "shell/application.h"
#include "shell/main_form.h"
#include "shell/step_durations_dialog.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>

namespace {

// Smaller than every file that the program writes here, larger than none of those it reads.
constexpr rlim_t kSizeLimit = 64;

const QString kLauncherName = QStringLiteral("Tavrilo软件.desktop");

QByteArray settingsBytes() {
    QByteArray bytes = toGb18030("[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n");
    for (int i = 0; i < 6; ++i)
        bytes += "; kept as it is, line by line\r\n";
    return bytes;
}

QString typedText() {
    return QString("新的一段文稿，还没有保存。\n").repeated(40);
}

// The typist's steps in the child process; what it saw goes to standard output, a line each.
int act(const QString& kind, const QString& way, const QString& dir) {
    QTextStream out(stdout);
    MessageBoxWatcher watcher;
    auto player = std::make_unique<FakePlayer>();
    FakePlayer* fake = player.get();
    TMainForm1 form(std::move(player), dir + "/prog/tavrilo");
    TForm3 dialog([&](const QString& key) { return form.ReadStepSetting(key); },
                  [&](const QString& key, const QString& value) { form.WriteStepSetting(key, value); },
                  &form);
    form.setStepDurationsDialog(&dialog);
    form.show();

    if (kind == "save") {
        fake->setUrl(dir + "/rec/会议.mp3");
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setPlainText(typedText());
        form.BitBtn10Click();
        out << "text kept: " << (memo->toPlainText() == typedText() ? "yes" : "no") << "\n";
    } else if (kind == "settings") {
        if (way == "file for folder") {
            QDir(dir + "/prog").removeRecursively();
            QFile file(dir + "/prog");
            if (!file.open(QIODevice::WriteOnly) || file.write("plain") != 5)
                return 2;
        }
        QTimer::singleShot(0, &dialog, [&] {
            dialog.findChild<QLineEdit*>("Edit2")->setText("7");
            dialog.findChild<QPushButton*>("Button1")->click();
            out << "dialog open: " << (dialog.isVisible() ? "yes" : "no") << "\n";
            dialog.close();
        });
        form.N7Click();
    } else {
        form.N22Click();
    }
    for (const SeenBox& box : watcher.seen)
        out << "box: " << box.text << "\n";
    form.closeWithoutAsking();
    return 0;
}

} // namespace

class WriteFailuresTest : public QObject {
    Q_OBJECT

private slots:
    void writeFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("seen");
        const QStringList launcherSeen{"box: 创建桌面快捷方式失败！"};
        for (const char* way : {"size limit", "file for folder"}) {
            // Why and where: the transcript folder stands in for "<folder>".
            const QString why = QString(way) == "size limit" ? "文件过大" : "该路径不是文件夹";
            QTest::addRow("save, %s", way)
                << "save" << way
                << QStringList{"text kept: yes", "box: 保存失败：无法在文件夹“<folder>”中写入文稿（" + why +
                                                     "）。可用 打开 → 另存为 保存到其他位置。"};
            QTest::addRow("settings, %s", way)
                << "settings" << way << QStringList{"dialog open: yes", "<report>"};
            QTest::addRow("launcher, %s", way) << "launcher" << way << launcherSeen;
        }
    }
    void writeFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(QStringList, seen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const bool limited = way == "size limit";

        // What is on disk before: the earlier files that must stay as they are.
        writeFile(dir.filePath("prog/Time.ini"), settingsBytes());
        writeFile(dir.filePath("rec/会议.mp3"), "ID3");
        const QString folder = dir.filePath("rec/会议");
        const QString desktop = dir.filePath("home/Desktop");
        if (limited) {
            writeFile(folder + "/20240101000000.txt", toGb18030("旧文稿"));
            writeFile(desktop + "/" + kLauncherName, "[Desktop Entry]\n");
        } else {
            writeFile(folder, "a plain file where the folder was");
            writeFile(desktop, "a plain file where the desktop folder was");
        }
        QDir().mkpath(dir.filePath("home/.config"));
        const auto snapshot = [&] {
            QMap<QString, QByteArray> files;
            QDirIterator entries(dir.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QFileInfo entry = entries.nextFileInfo();
                files[entry.filePath()] =
                    entry.isDir() ? QByteArray("<folder>") : contentOf(entry.filePath());
            }
            return files;
        };
        const auto before = snapshot();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", dir.filePath("home"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
        child.setProcessEnvironment(environment);
        if (limited) {
            child.setChildProcessModifier([] {
                std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
                const rlimit limit{kSizeLimit, kSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        child.start(QCoreApplication::applicationFilePath(), {"--act", kind, way, dir.path()});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output + child.readAllStandardError()));

        seen.replaceInStrings("<folder>", folder);
        seen.replaceInStrings("<report>", "box: Unable to write to " + dir.filePath("prog/Time.ini") + ".");
        QCOMPARE(output.split('\n', Qt::SkipEmptyParts), seen);

        // Every file as it was, and nothing new: no temporary file, no short file.
        auto after = snapshot();
        if (kind == "settings" && !limited) {
            // The child put a plain file in the program folder's place itself.
            QCOMPARE(after.take(dir.filePath("prog")), QByteArray("plain"));
            for (const QString& gone : {dir.filePath("prog"), dir.filePath("prog/Time.ini")})
                QVERIFY(!after.contains(gone));
            auto expected = before;
            expected.remove(dir.filePath("prog"));
            expected.remove(dir.filePath("prog/Time.ini"));
            QCOMPARE(after.keys(), expected.keys());
            return;
        }
        QCOMPARE(after.keys(), before.keys());
        for (auto file = before.cbegin(); file != before.cend(); ++file)
            QCOMPARE(after[file.key()], file.value());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    if (argc == 5 && QByteArray(argv[1]) == "--act")
        return act(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4]));
    WriteFailuresTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "write_failures_test.moc"
