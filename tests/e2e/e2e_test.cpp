// The real tavrilo binary in a real X window, driven only from outside as a typist would.
#include "e2e/desktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Its caption ends in four blanks, which the window-name listing trims.
const QString kMainWindow = QStringLiteral("Tavrilo速记助手V7.0*");

// A copy of the program in a folder of its own, so that each scenario decides whether its
// settings file is there, started the way a user starts it.
class Program {
public:
    explicit Program(bool withSettings = true) {
        QVERIFY(m_folder.isValid());
        QVERIFY(QFile::copy(QStringLiteral(TAVRILO_BINARY), executable()));
        if (withSettings)
            QVERIFY(QFile::copy(QStringLiteral(TAVRILO_SETTINGS), m_folder.filePath("Time.ini")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("LANG", "zh_CN.UTF-8");
        environment.insert("LANGUAGE", "zh_CN");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_folder.path());
        m_process.start(executable(), {});
        QVERIFY(m_process.waitForStarted());
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString executable() const { return m_folder.filePath("tavrilo"); }
    QString folder() const { return m_folder.path(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool ends(int timeoutMs = 10000) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    QStringList files() const {
        QStringList names = QDir(m_folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Program> m_program; // ended after a failing scenario's screenshot

    Program& start(bool withSettings = true) {
        m_program = std::make_unique<Program>(withSettings);
        return *m_program;
    }

private slots:
    void initTestCase() { m_desktop = std::make_unique<Desktop>(); }
    void cleanupTestCase() { m_desktop.reset(); }

    void cleanup() {
        if (QTest::currentTestFailed()) {
            const QString shots = qEnvironmentVariable("TAVRILO_SCREENSHOTS", QDir::tempPath());
            QDir().mkpath(shots);
            m_desktop->screenshot(shots + "/" + QTest::currentTestFunction() + ".png");
        }
        m_program.reset();
    }

    void startWithoutSettingsFile() {
        Program& program = start(/*withSettings=*/false);
        const QString box = m_desktop->waitForWindow("提示");
        QVERIFY2(!box.isEmpty(), qPrintable(m_desktop->windowNames().join(", ")));
        m_desktop->key(box, "Return");
        QVERIFY(program.ends());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.files(), QStringList{"tavrilo"}); // nothing written
    }

    void closeAsksFirst() {
        Program& program = start();
        const QString window = m_desktop->waitForWindow(kMainWindow);
        QVERIFY(!window.isEmpty());

        // No: everything stays.
        m_desktop->key(window, "alt+F4");
        QString box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, "Escape"); // Escape does not leave it
        QVERIFY(!m_desktop->waitForWindow("提示", 1000).isEmpty());
        m_desktop->key(box, "n");
        QVERIFY(m_desktop->waitUntilGone("提示"));
        QVERIFY(program.running());
        QVERIFY(!m_desktop->waitForWindow(kMainWindow, 1000).isEmpty());

        // Yes: the program ends and writes nothing.
        m_desktop->key(window, "alt+F4");
        box = m_desktop->waitForWindow("提示");
        QVERIFY(!box.isEmpty());
        m_desktop->key(box, "y");
        QVERIFY(program.ends());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.files(), (QStringList{"Time.ini", "tavrilo"}));
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "e2e_test.moc"
