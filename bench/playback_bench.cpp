// Latency from a playback command to the real player confirming it: the toggle until mpv has
// paused or resumed, a step and a go-to until playback has restarted at the new place.
#include "bench_util.h"
#include "playback/mpv_player.h"
#include "playback/playback_commands.h"
#include "playback/speed_spin_box.h"
#include "support/wav_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Each of the three measurements repeats its command this many times, so every printed figure sums
// up 200 waits.
constexpr int kRuns = 200;

// Runs the command and waits for the confirming signal; returns the milliseconds in between.
template <typename Signal>
double confirmedAfter(MpvPlayer& player, Signal signal, const std::function<void()>& command) {
    // The spy exists before the command runs, so a signal emitted during command() itself is still
    // caught.
    QSignalSpy confirmed(&player, signal);
    QElapsedTimer clock;
    clock.start();
    command();
    // A command left unconfirmed for 2 s counts as 2000 ms rather than being dropped, so a missing
    // signal raises the figures instead of vanishing from them.
    if (!confirmed.wait(2000))
        return 2000;
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.wav");
    writeToneWav(recording, 300.0);

    // The null sound output lets mpv keep the recording's pace with no sound device.
    MpvPlayer player(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
    QWidget window;
    auto* time = new QLineEdit(&window);
    PlaybackCommands commands(
        PlaybackControls{new QPlainTextEdit(&window), new QPushButton(&window), new QLabel(&window),
                         new QLabel(&window), new QTimer(&window), time, new SpeedSpinBox(&window)},
        player, [](const QString&) {}, [](const QString&) { return QStringLiteral("3"); });
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    player.setUrl(recording);
    loaded.wait(5000);
    player.setCurrentPosition(150);
    // Waiting for the seek to restart playback keeps its signal out of the timed runs that follow.
    QSignalSpy(&player, &MpvPlayer::playbackRestarted).wait(2000);

    std::vector<double> toggles;
    // Each toggle flips the previous state, so the runs alternate between pausing and resuming.
    for (int i = 0; i < kRuns; ++i)
        toggles.push_back(
            confirmedAfter(player, &MpvPlayer::pauseChanged, [&] { commands.togglePlayPause(); }));
    printFigures("toggle until mpv paused or resumed", toggles);

    std::vector<double> steps;
    for (int i = 0; i < kRuns; ++i) {
        // Odd runs step forward and even runs step back, so the place moves to and fro rather than
        // drifting to one end.
        steps.push_back(confirmedAfter(player, &MpvPlayer::playbackRestarted,
                                       [&] { i % 2 ? commands.stepForward() : commands.stepBack(); }));
    }
    printFigures("step until playback restarted", steps);

    std::vector<double> jumps;
    for (int i = 0; i < kRuns; ++i) {
        // Each run sets a different time: i = 61 gives "00:01:01" and i = 7 gives "00:03:07", so
        // every go-to falls within the first four minutes.
        time->setText(QStringLiteral("00:0%1:%2").arg(i % 4).arg(i % 60, 2, 10, QLatin1Char('0')));
        jumps.push_back(confirmedAfter(player, &MpvPlayer::playbackRestarted, [&] { commands.goToTime(); }));
    }
    printFigures("go-to-time until playback restarted", jumps);
    return 0;
}
