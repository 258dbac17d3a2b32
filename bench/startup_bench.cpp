// Start-up to the main window shown, and the memory of a running program with a recording
// playing. Each figure is taken in a fresh process (this program started again with --child).
#include "bench_media.h"
#include "bench_util.h"
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "shell/step_durations_dialog.h"
#include "support/wav_fixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {

double processAgeMs() {
    // The process's start, from the kernel, so that the loader's and Qt's set-up count too.
    QFile stat("/proc/self/stat");
    stat.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9 - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
}

int child(int argc, char** argv, const QString& recording) {
    QApplication app(argc, argv);
    setUpApplication(app);
    // A program folder with its settings file, as an installed program has it.
    QTemporaryDir folder;
    QFile settings(folder.filePath("Time.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.close();
    auto mpv = std::make_unique<MpvPlayer>();
    MpvPlayer* const player = mpv.get();
    TMainForm1 form(std::move(mpv), folder.filePath("tavrilo"));
    TForm3 form3([&](const QString& key) { return form.ReadStepSetting(key); },
                 [&](const QString& key, const QString& value) { form.WriteStepSetting(key, value); }, &form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    const double shownMs = processAgeMs();
    // As the program does once its window is drawn.
    player->start();
    if (recording == QLatin1String("--idle")) {
        // Nothing open: what the window costs on its own, and whether the speech recognition's
        // libraries were loaded with it.
        QTest::qWait(500);
        QFile maps("/proc/self/maps");
        maps.open(QIODevice::ReadOnly);
        const bool recognition = maps.readAll().contains("onnxruntime");
        std::printf("%f %d\n", residentMb(), recognition ? 1 : 0);
        return 0;
    }
    if (recording.isEmpty()) {
        std::printf("%f\n", shownMs);
        return 0;
    }
    QSignalSpy loaded(&form.player(), &MediaPlayer::loaded);
    form.player().setUrl(recording);
    loaded.wait(5000);
    QTest::qWait(1000); // playing
    std::printf("%f\n", residentMb());
    form.closeWithoutAsking();
    return 0;
}

std::vector<double> runChildren(const QString& program, int runs, const QStringList& arguments) {
    std::vector<double> values;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(program, QStringList{"--child"} + arguments);
        process.waitForFinished(30000);
        bool ok = false;
        const QByteArray line = process.readAllStandardOutput().trimmed().split('\n').last();
        const double value = line.split(' ').first().toDouble(&ok);
        if (ok)
            values.push_back(value);
    }
    return values;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString self = QCoreApplication::applicationFilePath();

    printFigures("start-up to the main window shown", runChildren(self, 15, {}));

    QProcess idle;
    idle.start(self, {"--child", "--idle"});
    idle.waitForFinished(30000);
    const QList<QByteArray> idleFigures =
        idle.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (idleFigures.size() != 2) {
        std::printf("The idle window's memory could not be measured.\n");
        return 1;
    }
    const BenchFigures idleRss = figuresOf(runChildren(self, 5, {"--idle"}));
    std::printf("%-48s median %9.1f MB   (speech recognition's libraries %s)\n", "RSS, nothing open",
                idleRss.median, idleFigures.at(1) == "1" ? "loaded" : "not loaded");

    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.wav");
    writeToneWav(recording, 600.0); // ten minutes
    const BenchFigures rss = figuresOf(runChildren(self, 5, {recording}));
    std::printf("%-48s median %9.1f MB\n", "RSS, a 10-minute recording playing", rss.median);
    return 0;
}
