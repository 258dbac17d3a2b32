// What the program keeps of the recordings it has opened: one process opens a sound and then 20
// videos in turn, as the user does (the menu item, the file chooser), plays each for 4 s with its
// picture shown, and prints its resident memory after each, what the heap holds in use and
// free, then the growth from the first video to the twentieth and the memory after pausing.
// Opening a recording lets go of what the previous one held, so the growth should stay within a
// few MB. The videos are distinct files of several containers, codecs, sizes and lengths.
// Without an argument the bench makes them once and measures each way of drawing the picture in
// a process of its own (through OpenGL, then drawn by the player), and prints both growths; with
// `opengl DIR` or `player DIR` it measures that way alone on the videos in DIR. The picture needs
// a real X window:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -n 5 -s "-screen 0 1280x1024x24 -nolisten tcp" bench/open_videos_bench
// A run that cannot make or open a recording, show its picture or play it says so and fails.
#include "bench_media.h"
#include "bench_opening.h"
#include "bench_util.h"
#include "playback/heap_settings.h"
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
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <optional>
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

// The heap's figures tell a leak (more in use) from memory freed but kept by the allocator.
void printMemory(const QString& when) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%s RSS %7.1f MB   anonymous %7.1f MB   heap used %7.1f free %7.1f MB  threads %3d\n",
                qPrintable(when.leftJustified(32)), residentMb(), anonymousMb(), heap.uordblks / 1048576.0,
                heap.fordblks / 1048576.0, threadCount());
    std::fflush(stdout);
}

struct VideoKind {
    const char* suffix;
    QStringList codecs;
};

// The sound, and 20 distinct files: four containers and codecs, five picture sizes and three
// lengths, each video of another kind but the twentieth, made as the first is (with another
// sound), so that the first and the last ask the same of the player.
bool makeRecordings(const QDir& dir) {
    const VideoKind kinds[] = {
        {"mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "30", "-c:a", "aac", "-b:a", "128k"}},
        {"mp4", {"-c:v", "libx264", "-preset", "superfast", "-crf", "28", "-c:a", "aac", "-b:a", "96k"}},
        {"mpg", {"-c:v", "mpeg2video", "-q:v", "4", "-c:a", "mp2", "-b:a", "192k"}},
        {"avi", {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "libmp3lame", "-b:a", "128k"}},
    };
    const char* sizes[] = {"640x360", "1280x720", "854x480", "320x240", "960x540"};
    if (!ffmpeg({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=44100:duration=20", "-c:a", "aac",
                 dir.filePath("录音.mka")}))
        return false;
    for (int i = 0; i < kVideos; ++i) {
        const int k = i % (kVideos - 1);
        const VideoKind& kind = kinds[k % 4];
        const char* size = sizes[k % 5];
        const int seconds = 10 + 4 * (k % 3);
        const QString path = dir.filePath(QStringLiteral("录像%1.%2").arg(i + 1).arg(kind.suffix));
        if (!ffmpeg(QStringList{"-f", "lavfi", "-i",
                                QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size).arg(seconds), "-f",
                                "lavfi", "-i",
                                QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2")
                                    .arg(200 + 20 * i)
                                    .arg(seconds),
                                "-pix_fmt", "yuv420p"} +
                    kind.codecs + QStringList{path}))
            return false;
        std::printf("  %s: %s, %d s\n", qPrintable(QFileInfo(path).fileName()), size, seconds);
        std::fflush(stdout);
    }
    return true;
}

QStringList videosIn(const QDir& dir) {
    QStringList videos;
    for (int i = 1; i <= kVideos; ++i) {
        const QStringList found = dir.entryList({QStringLiteral("录像%1.*").arg(i)}, QDir::Files);
        if (found.size() == 1)
            videos << dir.filePath(found.first());
    }
    return videos;
}

// One process, one way of drawing: the sound, then each video, played 4 s with its picture.
int measure(PictureDrawing drawing, const QDir& media) {
    const QStringList videos = videosIn(media);
    if (videos.size() != kVideos || !media.exists(QStringLiteral("录音.mka")))
        return fail("the recordings are not in the folder given");
    QTemporaryDir dir;
    writeFile(dir.filePath("Time.ini"), "[x]\r\n");
    // TAVRILO_BENCH_MPV="name=value,...": mpv options set after the program's own, to measure
    // with one of them switched (hwdec=no, demuxer-max-bytes=...).
    MpvPlayer::Options mpvOptions{{"ao", "null"}};
    for (const QString& pair : qEnvironmentVariable("TAVRILO_BENCH_MPV").split(',', Qt::SkipEmptyParts))
        mpvOptions.append({pair.section('=', 0, 0).toUtf8(), pair.section('=', 1).toUtf8()});
    TMainForm1 form(std::make_unique<MpvPlayer>(mpvOptions), dir.filePath("tavrilo"));
    form.closeWithoutAsking();
    form.video().setPictureDrawing(drawing);
    QString chosen;
    form.transcripts().setFileChooser([&](OpenDialog) { return chosen; });
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return fail("the window did not become active (no X display? QT_QPA_PLATFORM=xcb under xvfb-run)");
    std::printf("-- the picture %s, platform %s\n",
                drawing == PictureDrawing::OpenGL ? "through OpenGL" : "drawn by the player",
                qPrintable(QGuiApplication::platformName()));
    QTest::qWait(1000);
    printMemory(QStringLiteral("no recording"));

    const auto open = [&](const QString& path) {
        chosen = path;
        return openThroughTheMenu(form, 60'000);
    };
    const auto play = [&] {
        const double from = form.player().currentPosition();
        form.player().play();
        QTest::qWait(kPlayMs);
        return form.player().currentPosition() > from + 1;
    };

    if (!open(media.filePath(QStringLiteral("录音.mka"))) || !play())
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
            return fail("the picture is not drawn");
        if (area->pane()->drawing() != drawing)
            return fail("the picture is drawn the other way");
        if (!play())
            return fail("a video did not play");
        // Counted from the first video on when drawn through OpenGL, for this video alone when
        // the player draws it itself.
        const long long frames = area->pane()->framesDrawn();
        if (frames <= (drawing == PictureDrawing::OpenGL ? framesBefore : 0))
            return fail("no frame of the picture was drawn");
        framesBefore = frames;
        after.push_back(residentMb());
        printMemory(QStringLiteral("%1 played 4 s").arg(QFileInfo(videos.at(i)).fileName()));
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
    std::printf("growth=%.1f\n", growth);
    return 0;
}

// Runs this bench again for one way of drawing, its output shown as it comes; the growth it
// printed, or nothing when it could not measure.
std::optional<double> measureApart(const char* way, const QString& media) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(way), media});
    std::optional<double> growth;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (!child.canReadLine() && !child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning &&
            child.bytesAvailable() == 0)
            break;
        while (child.canReadLine() || (child.state() == QProcess::NotRunning && child.bytesAvailable() > 0)) {
            const QByteArray line = child.readLine();
            if (line.startsWith("growth="))
                growth = line.mid(7).trimmed().toDouble();
            else
                std::fputs(line.constData(), stdout);
        }
        std::fflush(stdout);
    }
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return growth;
}

} // namespace

int main(int argc, char** argv) {
    // Two arenas, as the program's entry sets; TAVRILO_BENCH_HEAP=0 measures without them.
    if (qgetenv("TAVRILO_BENCH_HEAP") != "0")
        setUpHeap();
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && (arguments[1] == "opengl" || arguments[1] == "player"))
        return measure(arguments[1] == "opengl" ? PictureDrawing::OpenGL : PictureDrawing::ByPlayer,
                       QDir(arguments[2]));
    if (arguments.size() != 1)
        return fail("usage: open_videos_bench [opengl|player FOLDER]");
    QTemporaryDir media;
    std::printf("-- making the sound and %d videos\n", kVideos);
    if (!makeRecordings(QDir(media.path())))
        return fail("ffmpeg could not make the recordings");
    const std::optional<double> throughOpenGL = measureApart("opengl", media.path());
    const std::optional<double> byPlayer = measureApart("player", media.path());
    if (!throughOpenGL || !byPlayer)
        return fail("one way of drawing could not be measured (see above)");
    std::printf("growth from video 1 to video 20: through OpenGL %+.1f MB, drawn by the player %+.1f MB\n",
                *throughOpenGL, *byPlayer);
    return 0;
}
