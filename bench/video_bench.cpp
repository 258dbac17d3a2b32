// What the picture of a 10-minute 1280x720 video costs the typist, side by side in one run: the
// latency of one typed key in a 200 KB single-paragraph text without a recording, playing the
// same sound without a picture, with the picture paused, playing docked and playing in its own
// window; the processor share over 10 s of playing docked against mpv's own window of the same
// size (mpv --vo=x11, twice each, alternating); the program's RSS before, playing the sound and
// playing the video. The picture needs a real X window; run it from a Release build:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -n 5 -s "-screen 0 1280x1024x24 -nolisten tcp" bench/video_bench [WIDTH]
// WIDTH: the column beside the text as the user widened it (remembered in the settings); without
// it the column is as narrow as the program first shows it. TAVRILO_BENCH_OPENGL=1 or
// TAVRILO_BENCH_IMAGES=1 draws the picture that way whatever the display offers. A run that cannot show the
// picture, or finds no mpv to compare with, says so and fails. Xvfb's display number below 10 lets mpv (the
// program's and the one compared with) use shared memory, as on a desktop's :0.
#include "bench_media.h"
#include "bench_opening.h"
#include "bench_typing.h"
#include "bench_util.h"
#include "playback/mpv_player.h"
#include "playback/software_renderer.h"
#include "playback/waveform_scan.h"
#include "settings/step_settings.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/transcript_commands.h"
#include "video/video_area.h"
#include "video/video_commands.h"
#include "video/video_layout.h"
#include "video/video_pane.h"
#include "video/video_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The resident set in MB, and its parts: anonymous (the heap, the player's buffers) and
// file-backed (mostly the code of the libraries, shared with other processes).
struct Resident {
    double total = 0;
    double anonymous = 0;
    double files = 0;
};

Resident resident() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return {};
    Resident r;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto megabytes = [&](int from) {
            return line.mid(from).trimmed().split(' ').first().toDouble() / 1024.0;
        };
        if (line.startsWith("VmRSS:"))
            r.total = megabytes(6);
        else if (line.startsWith("RssAnon:"))
            r.anonymous = megabytes(8);
        else if (line.startsWith("RssFile:"))
            r.files = megabytes(8);
    }
    return r;
}

void printResident(const char* name, const Resident& r) {
    std::printf("%-52s %8.1f MB   (anonymous %.1f MB, files %.1f MB)\n", name, r.total, r.anonymous, r.files);
}

bool ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// One minute of a moving test picture (about 4 Mbit/s) with a tone, encoded once and copied ten times into
// one 10-minute 720p video (kept between runs).
QString tenMinuteVideo() {
    const QString path = QDir::temp().filePath("tavrilo-bench-720p-10min.mkv");
    if (QFileInfo(path).size() > 10'000'000)
        return path;
    const QString part = QDir::temp().filePath("tavrilo-bench-720p-1min.mkv");
    if (!ffmpeg({"-f",   "lavfi",   "-i",       "testsrc2=s=1280x720:r=25:d=60",
                 "-f",   "lavfi",   "-i",       "sine=frequency=300:sample_rate=44100:duration=60",
                 "-c:v", "libx264", "-preset",  "ultrafast",
                 "-crf", "30",      "-pix_fmt", "yuv420p",
                 "-c:a", "aac",     "-b:a",     "128k",
                 part}))
        return {};
    // Written under another name first: an interrupted run leaves no half video to be taken.
    const QString whole = path + ".part.mkv";
    const bool joined = joinCopies(part, 10, whole);
    QFile::remove(part);
    return joined && QFile::rename(whole, path) ? path : QString();
}

// "name: median X ms, p95 Y ms, max Z ms (n runs)".
void printTyping(const char* name, std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    const auto at = [&](double q) { return millis[std::min(millis.size() - 1, size_t(q * millis.size()))]; };
    std::printf("%-52s median %8.3f ms   p95 %8.3f ms   max %8.3f ms   (%zu keys)\n", name, at(0.5), at(0.95),
                millis.back(), millis.size());
    std::fflush(stdout);
}

// How many distinct colours a 20x20 grid over the picture has: the test picture has many, a
// black or empty one has one.
int coloursIn(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            colours.insert(picture.pixel(x * picture.width() / 20, y * picture.height() / 20));
    }
    return int(colours.size());
}

// Counts the paints of a widget: for the picture's pane, the frames the player drew into it;
// for the text area, its paints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The sound of the video alone, as a recording of its own (kept between runs).
QString soundOf(const QString& video) {
    const QString path = QDir::temp().filePath("tavrilo-bench-720p-10min-sound.mka");
    if (QFileInfo(path).size() > 1'000'000)
        return path;
    const QString part = path + ".part.mka";
    return ffmpeg({"-i", video, "-vn", "-c:a", "copy", part}) && QFile::rename(part, path) ? path : QString();
}

// The processor share of mpv's own window showing the video at that size for `seconds`, from
// one minute in: what a player that draws the picture itself costs. Negative when mpv is missing.
double mpvShare(const QString& video, QSize size, int seconds) {
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer clock;
    clock.start();
    QProcess mpv;
    mpv.start(QStringLiteral("mpv"),
              {"--no-config", "--vo=x11", "--ao=null", "--really-quiet", "--start=60",
               QStringLiteral("--length=%1").arg(seconds),
               QStringLiteral("--geometry=%1x%2+0+0").arg(size.width()).arg(size.height()), video});
    if (!mpv.waitForStarted(10'000) || !mpv.waitForFinished(seconds * 1000 + 30'000) || mpv.exitCode() != 0)
        return -1;
    const double wall = clock.elapsed() / 1000.0;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto secondsOf = [](const rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    return 100 * (secondsOf(after) - secondsOf(before)) / wall;
}

int fail(const char* why) {
    std::fprintf(stderr, "video_bench cannot measure the picture: %s\n", why);
    return 1;
}

double medianOf(std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    return millis.empty() ? 0 : millis[millis.size() / 2];
}

void printTarget(const char* name, double figure, double limit, const char* unit) {
    std::printf("%-52s %8.2f%s (at most %.2f%s): %s\n", name, figure, unit, limit, unit,
                figure <= limit ? "holds" : "DOES NOT hold");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setlocale(LC_NUMERIC, "C");
    std::printf("-- platform %s\n", qPrintable(QGuiApplication::platformName()));
    QElapsedTimer making;
    making.start();
    const QString cached = tenMinuteVideo();
    if (cached.isEmpty() || !QFileInfo(cached).isFile())
        return fail("ffmpeg could not make the video");
    const QString cachedSound = soundOf(cached);
    if (cachedSound.isEmpty())
        return fail("ffmpeg could not take the sound out of the video");
    std::printf("-- 10-minute 1280x720 25 fps H.264 + AAC video, %.0f MB (made or found in %.1f s)\n",
                QFileInfo(cached).size() / 1e6, making.elapsed() / 1000.0);
    QTemporaryDir dir;
    writeFile(dir.filePath("Time.ini"), "[x]\r\n");
    // Opened from a folder of its own: the transcript folder is made beside it.
    const QString video = dir.filePath("会议录像.mkv");
    const QString sound = dir.filePath("会议录音.mka");
    if (!QFile::link(cached, video) || !QFile::link(cachedSound, sound))
        return fail("the recordings could not be linked");

    // TAVRILO_BENCH_PLAYER="name=value name=value": more player options, to weigh one against
    // the program's own.
    MpvPlayer::Options options{{"ao", "null"}};
    for (const QByteArray& option : qgetenv("TAVRILO_BENCH_PLAYER").split(' ')) {
        if (const qsizetype equals = option.indexOf('='); equals > 0)
            options.append({option.left(equals), option.mid(equals + 1)});
    }
    TMainForm1 form(std::make_unique<MpvPlayer>(options), dir.filePath("tavrilo"));
    form.closeWithoutAsking();
    // TAVRILO_BENCH_OPENGL=1: through OpenGL whatever the display offers, to weigh the two ways.
    if (qEnvironmentVariableIntValue("TAVRILO_BENCH_OPENGL") == 1)
        form.video().setPictureDrawing(PictureDrawing::OpenGL);
    // TAVRILO_BENCH_IMAGES=1: into images, the way on Windows.
    if (qEnvironmentVariableIntValue("TAVRILO_BENCH_IMAGES") == 1)
        form.video().setPictureDrawing(PictureDrawing::Images);
    QString chosen;
    form.transcripts().setFileChooser([&](OpenDialog) { return chosen; });
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1)
        writeSetting(SettingsFiles{form.SettingsFilePath(), userSettingsFilePath()}, videoSettingsSection(),
                     columnWidthKey(), arguments.at(1));
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return fail("the window did not become active");
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    const auto typeInto = [&] {
        memo->setFocus();
        // 200 KB of GB18030 text: 100,000 Chinese characters.
        memo->setPlainText(chineseParagraph(100'000));
        memo->moveCursor(QTextCursor::End);
        QApplication::processEvents();
    };
    typeInto();
    const auto key = [&] { typeKeyOnScreen(form.windowHandle(), memo); };
    constexpr int kKeys = 101;
    // Work at a typist's pace: the event loop runs between the keys (the picture's frames are
    // drawn then), and only the work itself is timed.
    const auto atPace = [&](const std::function<void()>& work) {
        std::vector<double> millis;
        for (int i = 0; i < kKeys; ++i) {
            QTest::qWait(int(QRandomGenerator::global()->bounded(20, 60)));
            QElapsedTimer clock;
            clock.start();
            work();
            millis.push_back(clock.nsecsElapsed() / 1e6);
        }
        return millis;
    };
    // Returns the median of a key and the work waiting after it.
    const auto typing = [&](const QString& state) {
        std::printf("-- %s\n", qPrintable(state));
        printTyping("  one typed key, until it is on screen", atPace(key));
        // The clock also runs through whatever the event loop has waiting at once: the window's
        // later updates, a frame of the picture that arrived meanwhile.
        PaintCounter later;
        const std::vector<double> withLater = atPace([&] {
            key();
            memo->viewport()->installEventFilter(&later);
            QApplication::processEvents();
            memo->viewport()->removeEventFilter(&later);
        });
        printTyping("  the same and the work waiting after it", withLater);
        std::printf("%-52s %8.2f per key\n", "  the text area painted again after the key",
                    later.paints / double(kKeys));
        // No key: the visible text drawn again and put on screen, the cost of showing alone.
        printTyping("  no key: the text area's visible part redrawn",
                    atPace([&] { memo->viewport()->repaint(); }));
        return medianOf(withLater);
    };
    // Opened as the user does: the menu item, the file chooser, the notice answered.
    const auto open = [&](const QString& path) {
        chosen = path;
        // The waveform of the sound is scanned too; the figures are taken after it.
        if (!openThroughTheMenu(form, 120'000))
            return false;
        if (memo->document()->characterCount() < 100'000)
            typeInto(); // the transcript list took the text away
        return true;
    };

    std::printf("-- typing into a 200 KB single paragraph (Memo1), the window %dx%d\n", form.width(),
                form.height());
    const double alone = typing(QStringLiteral("no recording"));
    QTest::qWait(1000);
    const Resident before = resident();

    if (!open(sound))
        return fail("the sound was not loaded");
    form.player().play();
    QTest::qWait(3000);
    const double playingSound = typing(QStringLiteral("the same sound playing, no picture"));
    QTest::qWait(5000);
    const Resident withSound = resident();
    form.player().pause();

    if (!open(video))
        return fail("the video was not loaded");
    VideoArea* area = form.video().area();
    if (!QTest::qWaitFor([&] { return area->isVisible() && area->pane() && area->pane()->isDrawing(); },
                         10'000))
        return fail(area->pane()
                        ? "the player does not draw into the pane"
                        : "no pane for the picture (OpenGL chosen but missing? QT_XCB_GL_INTEGRATION=none?)");
    VideoPane* pane = area->pane();
    QTest::qWait(1000);
    if (pane->drawing() == PictureDrawing::ByPlayer)
        std::printf(
            "-- drawn by the player itself, without OpenGL (the X server offers no direct rendering)");
    else if (pane->drawing() == PictureDrawing::Images)
        std::printf("-- drawn by the player into images on a thread of their own, without OpenGL");
    else
        std::printf("-- drawn through OpenGL, renderer %s%s", qPrintable(pane->renderer()),
                    isSoftwareRenderer(pane->renderer()) ? " (software: cheap scaling)" : "");
    std::printf("; the picture %dx%d\n", form.player().pictureSize().width(),
                form.player().pictureSize().height());
    const auto paneState = [&](const char* how) {
        return QStringLiteral("%1, the picture in a pane of %2x%3")
            .arg(how)
            .arg(pane->width())
            .arg(pane->height());
    };
    const double paused = typing(paneState("picture shown, paused"));

    // Frames drawn and processor time over a stretch of playing, typing nothing.
    const auto stretch = [&](int seconds) {
        const long long frames = pane->framesDrawn();
        const double processor = processorSeconds();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000)
            QTest::qWait(100);
        const double wall = clock.elapsed() / 1000.0;
        std::printf("%-52s %8.1f per second (the video has 25)\n", "  frames drawn into the pane",
                    (pane->framesDrawn() - frames) / wall);
        const double share = 100 * (processorSeconds() - processor) / wall;
        std::printf("%-52s %8.0f %% of one core\n", "  processor time of the whole process", share);
        return share;
    };
    form.player().setCurrentPosition(60);
    form.player().play();
    QTest::qWait(3000);
    const double docked = typing(paneState("picture shown, playing docked"));
    const QImage frame = pane->grabFramebuffer();
    const int colours = coloursIn(frame);
    std::printf("-- one frame grabbed %dx%d: %d colours on a 20x20 grid\n", frame.width(), frame.height(),
                colours);
    if (colours <= 20)
        return fail("the grabbed frame shows no picture");
    const QSize paneSize = pane->size() * pane->devicePixelRatio();
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < 2; ++round) {
        std::printf("-- 10 s playing docked, typing nothing (round %d)\n", round + 1);
        ours.push_back(stretch(10));
        const Resident playing = resident();
        if (round == 0)
            printResident("  RSS playing docked", playing);
        // mpv alone while this program's player waits: the two do not share the processor.
        form.player().pause();
        const double mpv = mpvShare(cached, paneSize, 10);
        if (mpv < 0)
            return fail("mpv did not play (is Debian's mpv package installed?)");
        std::printf("%-52s %8.0f %% of one core\n",
                    qPrintable(QStringLiteral("  mpv --vo=x11, its own %1x%2 window, 10 s")
                                   .arg(paneSize.width())
                                   .arg(paneSize.height())),
                    mpv);
        theirs.push_back(mpv);
        form.player().play();
        QTest::qWait(1000);
    }
    const Resident playedDocked = resident();

    // The picture in its own window at a size to watch it by; the keys still go to the text.
    form.video().detach();
    VideoWindow* window = form.video().pictureWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return fail("the picture's own window was not shown");
    window->resize(960, 540);
    form.activateWindow();
    if (!QTest::qWaitFor([&] { return pane->isDrawing(); }, 10'000) || !QTest::qWaitForWindowActive(&form))
        return fail("the picture's own window does not draw");
    QTest::qWait(2000);
    const double detached = typing(paneState("picture in its own window, playing"));
    std::printf("-- 10 s playing in its own window, typing nothing\n");
    stretch(10);
    const Resident playedDetached = resident();

    std::printf("-- RSS (MB = 1,048,576 bytes)\n");
    printResident("  before a recording, 200 KB text", before);
    printResident("  playing the sound alone", withSound);
    printResident("  playing the video docked", playedDocked);
    printResident("  playing the video in its own window", playedDetached);
    std::printf(
        "-- the targets (medians of a key and the work after it; processor: the higher of two rounds)\n");
    std::printf("%-52s %8.2f ms, playing the sound %.2f ms, paused picture %.2f ms\n",
                "  typing without a recording", alone, playingSound, paused);
    printTarget("  typing, playing docked / no recording", docked / alone, 1.25, "x");
    printTarget("  typing, own window / no recording", detached / alone, 1.5, "x");
    printTarget("  processor docked / mpv's x11 window",
                *std::max_element(ours.begin(), ours.end()) / *std::min_element(theirs.begin(), theirs.end()),
                2, "x");
    printTarget("  RSS playing docked - playing the sound", playedDocked.total - withSound.total, 60, " MB");
    printTarget("  RSS own window - playing the sound", playedDetached.total - withSound.total, 60, " MB");
    return 0;
}
