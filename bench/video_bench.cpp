// The picture of a 10-minute 1280x720 video: the program's RSS before the recording, once its
// picture is shown, after a minute of playing and after 20 s more in the picture's own window;
// the latency of one typed key in a 200 KB single-paragraph text without a recording, with the
// picture shown and paused, and while it plays; the frames drawn and the processor time.
// The picture needs OpenGL in a real X window; run it from a Release build:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bench/video_bench [WIDTH]
// WIDTH: the column beside the text as the user widened it (remembered in the settings); without
// it the column is as narrow as the program first shows it. With QT_XCB_GL_INTEGRATION=none the
// window is drawn without OpenGL: only the figures without a recording are taken then.
#include "bench_media.h"
#include "bench_util.h"
#include "playback/mpv_player.h"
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
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

// Seconds of processor time used by all of the process's threads so far.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setlocale(LC_NUMERIC, "C");
    std::printf("-- platform %s\n", qPrintable(QGuiApplication::platformName()));
    QElapsedTimer making;
    making.start();
    const QString cached = tenMinuteVideo();
    if (cached.isEmpty() || !QFileInfo(cached).isFile()) {
        std::fprintf(stderr, "ffmpeg could not make the video\n");
        return 1;
    }
    std::printf("-- 10-minute 1280x720 25 fps H.264 + AAC video, %.0f MB (made or found in %.1f s)\n",
                QFileInfo(cached).size() / 1e6, making.elapsed() / 1000.0);
    QTemporaryDir dir;
    writeFile(dir.filePath("Time.ini"), "[x]\r\n");
    // Opened from a folder of its own: the transcript folder is made beside it.
    const QString video = dir.filePath("会议录像.mkv");
    if (!QFile::link(cached, video))
        return 1;

    TMainForm1 form(std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}}), dir.filePath("tavrilo"));
    form.closeWithoutAsking();
    form.transcripts().setFileChooser([&](OpenDialog) { return video; });
    if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1)
        writeSetting(SettingsFiles{form.SettingsFilePath(), userSettingsFilePath()}, videoSettingsSection(),
                     columnWidthKey(), arguments.at(1));
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    const auto typeInto = [&] {
        memo->setFocus();
        // 200 KB of GB18030 text: 100,000 Chinese characters.
        memo->setPlainText(chineseParagraph(100'000));
        memo->moveCursor(QTextCursor::End);
        QApplication::processEvents();
    };
    typeInto();
    const auto key = [&] {
        QTest::sendKeyEvent(QTest::Press, form.windowHandle(), Qt::Key_unknown, QStringLiteral("中"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, form.windowHandle(), Qt::Key_unknown, QStringLiteral("中"),
                            Qt::NoModifier);
        memo->viewport()->repaint(); // drawn and put on screen before the clock stops
    };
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
    const auto typing = [&](const char* state) {
        std::printf("-- %s\n", state);
        printTyping("  one typed key, until it is on screen", atPace(key));
        // The clock also runs through whatever the event loop has waiting at once: the window's
        // later updates, a frame of the picture that arrived meanwhile.
        PaintCounter later;
        printTyping("  the same and the work waiting after it", atPace([&] {
                        key();
                        memo->viewport()->installEventFilter(&later);
                        QApplication::processEvents();
                        memo->viewport()->removeEventFilter(&later);
                    }));
        std::printf("%-52s %8.2f per key\n", "  the text area painted again after the key",
                    later.paints / double(kKeys));
        // No key: the visible text drawn again and put on screen, the cost of showing alone.
        printTyping("  no key: the text area's visible part redrawn",
                    atPace([&] { memo->viewport()->repaint(); }));
    };
    std::printf("-- typing into a 200 KB single paragraph (Memo1), the window %dx%d\n", form.width(),
                form.height());
    // Where OpenGL is missing (QT_XCB_GL_INTEGRATION=none) the window has no pane for a picture
    // and is drawn without OpenGL: the figures to hold the others against.
    const bool withOpenGL = form.video().area()->pane() != nullptr;
    typing(withOpenGL ? "no recording, the window with its OpenGL pane for a picture"
                      : "no recording, the window without OpenGL (no pane for a picture)");
    QTest::qWait(1000);
    const Resident before = resident();
    if (!withOpenGL) {
        std::printf("-- RSS (MB = 1,048,576 bytes)\n");
        printResident("  before the recording, 200 KB text", before);
        return 0;
    }

    // Opened as the user does: the menu item, the file chooser, the notice answered.
    auto* scan = form.findChild<WaveformScan*>();
    if (!scan)
        return 1;
    QSignalSpy scanned(scan, &WaveformScan::finished);
    QSignalSpy loaded(&form.player(), &MediaPlayer::loaded);
    QElapsedTimer opening;
    opening.start();
    {
        MessageBoxWatcher watcher;
        form.findChild<QAction*>("N8")->trigger();
        if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20'000)) {
            std::fprintf(stderr, "the video was not loaded\n");
            return 1;
        }
    }
    if (memo->document()->characterCount() < 100'000)
        typeInto(); // the transcript list took the text away
    VideoArea* area = form.video().area();
    if (!QTest::qWaitFor([&] { return area->isVisible() && area->pane() && area->pane()->isDrawing(); },
                         10'000)) {
        std::fprintf(stderr, "the picture was not shown (visible %d, pane %d)\n", area->isVisible(),
                     area->pane() != nullptr);
        return 1;
    }
    VideoPane* pane = area->pane();
    // The waveform of the video's sound is scanned too; the figures below are taken after it.
    if (!QTest::qWaitFor([&] { return !scanned.isEmpty(); }, 120'000)) {
        std::fprintf(stderr, "the waveform scan did not end\n");
        return 1;
    }
    std::printf("-- the waveform of the video's sound scanned %.1f s after it was opened\n",
                opening.elapsed() / 1000.0);
    QTest::qWait(1000);
    pane->makeCurrent();
    const auto* renderer =
        reinterpret_cast<const char*>(pane->context()->functions()->glGetString(GL_RENDERER));
    std::printf("-- OpenGL renderer: %s; the picture %dx%d\n", renderer ? renderer : "?",
                form.player().pictureSize().width(), form.player().pictureSize().height());
    pane->doneCurrent();
    int swapped = 0;
    QObject::connect(pane, &QOpenGLWidget::frameSwapped, [&] { ++swapped; });
    PaintCounter painted;
    pane->installEventFilter(&painted);
    const auto paneState = [&](const char* how) {
        return QStringLiteral("%1, the picture in a pane of %2x%3")
            .arg(how)
            .arg(pane->width())
            .arg(pane->height());
    };
    typing(qPrintable(paneState("picture shown, paused")));
    const Resident shown = resident();

    // Frames drawn, window compositions and processor time over a stretch of playing.
    struct Stretch {
        QElapsedTimer clock;
        double processor = 0;
        void start(int& swapped, PaintCounter& painted) {
            swapped = 0;
            painted.paints = 0;
            processor = processorSeconds();
            clock.start();
        }
    };
    const auto printStretch = [&](const Stretch& stretch) {
        const double seconds = stretch.clock.elapsed() / 1000.0;
        std::printf("%-52s %8.1f s (position %.1f s)\n", "  played", seconds,
                    form.player().currentPosition());
        std::printf("%-52s %8.1f per second (the video has 25)\n", "  frames drawn into the pane",
                    painted.paints / seconds);
        std::printf("%-52s %8.1f per second\n", "  the pane's window put on screen", swapped / seconds);
        std::printf("%-52s %8.0f %% of one core\n", "  processor time of the whole process",
                    100 * (processorSeconds() - stretch.processor) / seconds);
    };

    form.player().play();
    Stretch minute;
    minute.start(swapped, painted);
    QTest::qWait(3000);
    typing(qPrintable(paneState("picture shown, playing")));
    const QImage frame = pane->grabFramebuffer();
    const int colours = coloursIn(frame);
    while (minute.clock.elapsed() < 60'000)
        QTest::qWait(100);
    const Resident playedMinute = resident();
    std::printf(
        "-- a minute of playing, the picture docked (one frame grabbed %dx%d: %d colours on a 20x20 grid, "
        "%s)\n",
        frame.width(), frame.height(), colours, colours > 20 ? "drawn" : "NOT drawn");
    printStretch(minute);

    // The picture in its own window at a size to watch it by; the keys still go to the text.
    form.video().detach();
    VideoWindow* window = form.video().pictureWindow();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return 1;
    window->resize(960, 540);
    form.activateWindow();
    if (!QTest::qWaitFor([&] { return pane->isDrawing(); }, 10'000) || !QTest::qWaitForWindowActive(&form))
        return 1;
    QTest::qWait(2000);
    Stretch detached;
    detached.start(swapped, painted);
    typing(qPrintable(paneState("picture in its own window, playing")));
    while (detached.clock.elapsed() < 20'000)
        QTest::qWait(100);
    const QImage large = pane->grabFramebuffer();
    std::printf("-- 20 s of playing in its own window (one frame grabbed %dx%d: %d colours)\n", large.width(),
                large.height(), coloursIn(large));
    printStretch(detached);
    const Resident playedDetached = resident();

    form.player().stop();
    QTest::qWait(2000);
    const Resident stopped = resident();
    std::printf("-- RSS (MB = 1,048,576 bytes)\n");
    printResident("  before the recording, 200 KB text", before);
    printResident("  picture shown, paused", shown);
    printResident("  after a minute of playing with the picture", playedMinute);
    printResident("  after 20 s more in its own window", playedDetached);
    printResident("  stopped 2 s later", stopped);
    return 0;
}
