// The waveform of a 3-hour MP3: how long its scan takes, the program's RSS once it is done, and
// the latency of one typed key in a 200 KB single-paragraph text while the scan runs.
#include "bench_media.h"
#include "bench_typing.h"
#include "bench_util.h"
#include "playback/mpv_player.h"
#include "playback/waveform_scan.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

namespace {

// Ten minutes of speech-like tone encoded once, copied 18 times into one 3-hour MP3 (kept between runs).
QString threeHourMp3() {
    const QString path = QDir::temp().filePath("tavrilo-bench-3h.mp3");
    if (QFileInfo(path).size() > 100'000'000)
        return path;
    const QString part = QDir::temp().filePath("tavrilo-bench-10min.mp3");
    QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=300:sample_rate=44100:duration=600", "-ac", "2", "-c:a",
                                 "libmp3lame", "-b:a", "128k", part});
    joinCopies(part, 18, path);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    std::setlocale(LC_NUMERIC, "C");
    const QString recording = threeHourMp3();
    if (recording.isEmpty() || !QFileInfo(recording).isFile())
        return 1;
    std::printf("-- 3-hour MP3, %.0f MB\n", QFileInfo(recording).size() / 1e6);
    QTemporaryDir dir;
    writeFile(dir.filePath("Time.ini"), "[x]\r\n");

    TMainForm1 form(std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}}), dir.filePath("tavrilo"));
    form.closeWithoutAsking();
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    memo->setFocus();
    // 200 KB of GB18030 text: 100,000 Chinese characters.
    memo->setPlainText(chineseParagraph(100'000));
    memo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const auto key = [&] { typeKeyOnScreen(form.windowHandle(), memo); };
    printFigures("one typed key, 200 KB paragraph, no scan", timeRuns(31, key));
    const double before = residentMb();

    auto* scan = form.findChild<WaveformScan*>();
    if (!scan)
        return 1;
    QSignalSpy finished(scan, &WaveformScan::finished);
    QElapsedTimer clock;
    clock.start();
    form.player().setUrl(recording);
    form.player().pause();
    QTest::qWait(500);
    printFigures("one typed key, 200 KB paragraph, during the scan", timeRuns(31, [&] {
                     key();
                     QApplication::processEvents(); // the scan's pieces arrive and are drawn
                 }));
    const bool stillRunning = finished.isEmpty();
    if (!finished.wait(600'000) && finished.isEmpty())
        return 1;
    std::printf("%-48s %9.1f s%s\n", "scan of the 3-hour MP3", clock.elapsed() / 1000.0,
                stillRunning ? "" : "  (typing was measured after the scan ended!)");
    std::printf("%-48s %9zu bytes\n", "peaks held", scan->peaks().capacity());
    QTest::qWait(500);
    std::printf("%-48s %9.1f MB (before the recording: %.1f MB)\n", "RSS with the waveform done",
                residentMb(), before);
    return 0;
}
