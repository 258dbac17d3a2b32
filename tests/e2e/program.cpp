/*
 * Sets up and drives one run of the program under test. The constructor copies the binary, and the
 * recogniser and settings when asked, into a private temporary folder, appends any extra settings
 * and builds an isolated environment. It then starts the process with its output discarded. ends
 * and killHard wait for or force its end, and the destructor calls killHard so a run never
 * outlives its Program. files lists what the run left in its folder; makeRecording and fileBytes
 * create speech recordings with external tools and read files whole.
 */
#include "e2e/program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

Program::Program(bool withSettings, const QString& dataHome, const QStringList& extraEnvironment,
                 const QByteArray& extraSettings)
    : m_dataHome(dataHome.isEmpty() ? m_folder.filePath("data") : dataHome) {
    // QVERIFY records a failure and returns from the constructor, so any failed step leaves the
    // later steps undone and the process unstarted.
    QVERIFY(m_folder.isValid());
    QVERIFY(QFile::copy(QStringLiteral(TAVRILO_BINARY), executable()));
#ifdef TAVRILO_RECOGNISER_BINARY
    QVERIFY(QFile::copy(QStringLiteral(TAVRILO_RECOGNISER_BINARY), m_folder.filePath("tavrilo-recogniser")));
#endif
    if (withSettings)
        QVERIFY(QFile::copy(QStringLiteral(TAVRILO_SETTINGS), m_folder.filePath("Time.ini")));
    if (!extraSettings.isEmpty()) {
        QFile settings(m_folder.filePath("Time.ini"));
        // The copied settings file may keep the source's permissions, so write permission is added
        // before appending.
        QVERIFY(settings.setPermissions(settings.permissions() | QFileDevice::WriteOwner));
        QVERIFY(settings.open(QIODevice::Append));
        settings.write(extraSettings);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing the variable keeps the test's own platform setting from reaching the program.
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("LANG", "zh_CN.UTF-8");
    environment.insert("LANGUAGE", "zh_CN");
    environment.insert("XDG_DATA_HOME", m_dataHome);
    environment.insert("XDG_CONFIG_HOME", m_config.path());
    // Each entry splits at its first '=': "A=b=c" gives name A and value b=c; an entry without '='
    // gets an empty value.
    for (const QString& variable : extraEnvironment)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_folder.path());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(executable(), {});
    QVERIFY(m_process.waitForStarted());
}

Program::~Program() {
    killHard();
}

// Returns true at once if the process has already stopped; otherwise it waits up to timeoutMs and
// reports whether it finished in time.
bool Program::ends(int timeoutMs) {
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

void Program::killHard() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waiting after kill lets the state reach NotRunning before the caller or the destructor
        // goes on.
        m_process.waitForFinished();
    }
}

QStringList Program::files() const {
    // Hidden entries are left out because QDir::Hidden is not asked for; the data folder and the
    // recogniser are removed, so the list holds the executable, any Time.ini and what the program
    // wrote.
    QStringList names = QDir(m_folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeAll("data");
    names.removeAll("tavrilo-recogniser"); // installed with the program, as the program itself
    names.sort();
    return names;
}

bool makeRecording(const QString& path, double seconds) {
    // For an .mp3 target the WAV is an intermediate beside it, e.g. a.mp3 gives a.mp3.wav and
    // a.mp3.wav.speech.wav.
    const QString wav = path.endsWith(".mp3") ? path + ".wav" : path;
    const QString speech = wav + ".speech.wav";
    QProcess::execute("espeak-ng", {"-v", "cmn", "-w", speech, "你好，这是一段用来测试速记助手的录音。"});
    // sox resamples to 44100 Hz and pads 0 seconds before and the given seconds of silence after.
    QProcess::execute("sox", {speech, "-r", "44100", wav, "pad", "0", QString::number(seconds)});
    if (wav != path)
        QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-i", wav, path});
    // The tools' exit codes are not checked; success is judged only by the final file exceeding
    // 1000 bytes.
    return QFileInfo(path).size() > 1000;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file yields an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
