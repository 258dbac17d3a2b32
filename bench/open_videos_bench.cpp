// What the program keeps of the recordings it has opened: one process opens a sound and then 20
// small videos in turn, as the user does (the menu item, the file chooser), plays each for 4 s
// with its picture shown, and prints its resident memory after each, then the growth from the
// first video to the twentieth and the memory after pausing. Opening a recording lets go of what
// the previous one held, so the growth should stay within a few MB. The picture needs a real X
// window; run it from a Release build:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -n 5 -s "-screen 0 1280x1024x24 -nolisten tcp" bench/open_videos_bench
// SIZE (e.g. 1280x720): the videos' picture size, 640x360 without it. A run that cannot open a
// recording or show its picture says so and fails.
#include "bench_media.h"
#include "bench_util.h"
#include "playback/mpv_player.h"
#include "playback/waveform_scan.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/transcript_commands.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_pane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <vector>

namespace {

constexpr int kVideos = 20;
constexpr int kPlayMs = 4000;

int fail(const char* why) {
    std::fprintf(stderr, "open_videos_bench cannot measure: %s\n", why);
    return 1;
}

bool ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Anonymous memory (the heap, the player's buffers) in MB.
double anonymousMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

int threadCount() {
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void printMemory(const QString& when) {
    std::printf("%-40s RSS %7.1f MB   anonymous %7.1f MB   threads %3d\n", qPrintable(when), residentMb(),
                anonymousMb(), threadCount());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir dir;
    const QStringList arguments = QCoreApplication::arguments();
    const QString size = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("640x360");
    // A 20-second H.264 + AAC video and its sound alone; the videos opened are links to
    // it under names of their own, so that nothing is taken for the same file.
    const QString made = dir.filePath("made.mkv");
    if (!ffmpeg({"-f",   "lavfi",   "-i",       QStringLiteral("testsrc2=s=%1:r=25:d=20").arg(size),
                 "-f",   "lavfi",   "-i",       "sine=frequency=300:sample_rate=44100:duration=20",
                 "-c:v", "libx264", "-preset",  "ultrafast",
                 "-crf", "30",      "-pix_fmt", "yuv420p",
                 "-c:a", "aac",     "-b:a",     "128k",
                 made}))
        return fail("ffmpeg could not make the video");
    std::printf("-- platform %s, %d links to one 20 s %s H.264 + AAC video\n",
                qPrintable(QGuiApplication::platformName()), kVideos, qPrintable(size));
    const QString sound = dir.filePath("录音.mka");
    if (!ffmpeg({"-i", made, "-vn", "-c:a", "copy", sound}))
        return fail("ffmpeg could not take the sound out of the video");
    QStringList videos;
    for (int i = 1; i <= kVideos; ++i) {
        videos << dir.filePath(QStringLiteral("录像%1.mkv").arg(i));
        if (!QFile::link(made, videos.last()))
            return fail("the videos could not be linked");
    }
    writeFile(dir.filePath("Time.ini"), "[x]\r\n");

    TMainForm1 form(std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}}), dir.filePath("tavrilo"));
    form.closeWithoutAsking();
    QString chosen;
    form.transcripts().setFileChooser([&](OpenDialog) { return chosen; });
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return fail("the window did not become active");
    QTest::qWait(1000);
    printMemory(QStringLiteral("no recording"));

    const auto open = [&](const QString& path) {
        chosen = path;
        auto* scan = form.findChild<WaveformScan*>();
        if (!scan)
            return false;
        QSignalSpy loaded(&form.player(), &MediaPlayer::loaded);
        QSignalSpy scanned(scan, &WaveformScan::finished);
        {
            MessageBoxWatcher watcher;
            form.findChild<QAction*>("N8")->trigger();
            if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20'000))
                return false;
        }
        return QTest::qWaitFor([&] { return !scanned.isEmpty(); }, 60'000);
    };
    const auto play = [&] {
        const double from = form.player().currentPosition();
        form.player().play();
        QTest::qWait(kPlayMs);
        return form.player().currentPosition() > from + 1;
    };

    if (!open(sound) || !play())
        return fail("the sound did not play");
    printMemory(QStringLiteral("the sound played 4 s"));

    std::vector<double> after;
    long long framesBefore = 0;
    for (int i = 0; i < kVideos; ++i) {
        if (!open(videos.at(i)))
            return fail("a video was not loaded");
        VideoArea* area = form.video().area();
        if (!QTest::qWaitFor([&] { return area->isVisible() && area->pane() && area->pane()->isDrawing(); },
                             10'000))
            return fail("the picture is not drawn (no X display? QT_QPA_PLATFORM=xcb under xvfb-run)");
        if (!play())
            return fail("a video did not play");
        // Counted from the first video on when drawn through OpenGL, for this video alone when
        // the player draws it itself.
        const long long frames = area->pane()->framesDrawn();
        if (frames <= (area->pane()->drawing() == PictureDrawing::OpenGL ? framesBefore : 0))
            return fail("no frame of the picture was drawn");
        framesBefore = frames;
        after.push_back(residentMb());
        printMemory(QStringLiteral("video %1 played 4 s").arg(i + 1));
    }
    form.player().pause();
    QTest::qWait(2000);
    printMemory(QStringLiteral("paused 2 s"));

    std::vector<double> steps;
    for (size_t i = 1; i < after.size(); ++i)
        steps.push_back(after[i] - after[i - 1]);
    const double growth = after.back() - after.front();
    std::printf("%-40s median %+6.2f MB per video\n", "growth from one video to the next",
                figuresOf(steps).median);
    std::printf("%-40s %+7.1f MB (goal: within 10 MB): %s\n", "growth from video 1 to video 20", growth,
                growth <= 10 ? "met" : "NOT met");
    return 0;
}
