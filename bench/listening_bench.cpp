// The processor time of playing in real time (the null sound output keeps the recording's pace)
// with every listening aid on against none, at 1.0x and 2.0x: the share of one core the whole
// program takes while it plays, and what the aids add to it. The aids together should cost less
// than a fifth of one core at 2.0x.
#include "bench_util.h"
#include "listening/listening_aids.h"
#include "playback/mpv_player.h"
#include "support/pcm_sound.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRuns = 3;
constexpr double kSeconds = 8.0;

// The share of one core taken while playing kSeconds at the speed; negative when the recording
// did not play on.
double coreShare(MpvPlayer& player, double speed) {
    player.setRate(speed);
    player.setCurrentPosition(1.0);
    player.play();
    QTest::qWait(500); // the filters settle
    const double startPosition = player.currentPosition();
    const double startProcessor = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(int(kSeconds * 1000));
    const double processor = processorSeconds() - startProcessor;
    const double wall = clock.nsecsElapsed() / 1e9;
    const double played = player.currentPosition() - startPosition;
    player.pause();
    if (played < wall * speed * 0.8)
        return -1;
    return processor / wall;
}

// Whether the player's chain holds each of the filters (by name) and none of those left out.
bool chainHolds(const QString& chain, const QStringList& present, const QStringList& absent) {
    const auto has = [&](const QString& name) {
        return chain.contains(QRegularExpression(QStringLiteral("(^|[\\[,])%1(=|,|\\]|$)").arg(name)));
    };
    return std::all_of(present.begin(), present.end(), has) &&
           std::none_of(absent.begin(), absent.end(), has);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString recording = dir.filePath("talk.wav");
    // A voice's tone under hiss, stereo at 44.1 kHz: long enough for every run at 2.0x.
    auto* random = QRandomGenerator::global();
    const auto voice = [random](double t) {
        return float(0.1 * std::sin(2 * M_PI * 440 * t) + 0.01 * (2 * random->generateDouble() - 1));
    };
    if (!writeWav(recording, makeSound(2 * kSeconds + 10, voice, voice))) {
        std::printf("listening_bench: the recording could not be written\n");
        return 1;
    }
    MpvPlayer player(MpvPlayer::Options{{"ao", "null"}});
    QSignalSpy loaded(&player, &MediaPlayer::loaded);
    player.setUrl(recording);
    if (!loaded.wait(5000)) {
        std::printf("listening_bench: the recording did not load\n");
        return 1;
    }
    player.pause();

    ListeningAids everything;
    everything.boostDb = 18;
    everything.noiseReduction = 2;
    everything.voiceFilter = true;
    everything.evenLevels = true;
    everything.channels = ListeningAids::Channels::Mono;

    bool measured = true;
    double added[2] = {0, 0};
    int index = 0;
    for (const double speed : {1.0, 2.0}) {
        double shares[2] = {0, 0};
        for (const bool aids : {false, true}) {
            player.setAudioFilters(audioFilterChain(aids ? everything : ListeningAids{}));
            // The aids are measured only where the player really holds them in its chain.
            const QStringList aidFilters{"pan", "highpass", "lowpass", "afwtdn", "speechnorm", "alimiter"};
            const QString inUse = player.audioFiltersInUse();
            if (!chainHolds(inUse, aids ? aidFilters : QStringList{}, aids ? QStringList{} : aidFilters) ||
                !chainHolds(inUse, {"scaletempo2"}, {})) {
                std::printf("listening_bench: the player's chain is not the one set: %s\n",
                            qPrintable(inUse));
                return 1;
            }
            if (speed == 1.0)
                std::printf("the player's chain: %s\n", qPrintable(inUse));
            std::vector<double> runs;
            for (int run = 0; run < kRuns; ++run) {
                const double share = coreShare(player, speed);
                if (share < 0)
                    measured = false;
                runs.push_back(share * 100);
            }
            shares[aids] = figuresOf(runs).median;
            std::printf("playing at %.1fx, %-12s median %5.1f %% of one core   (%d runs of %.0f s)\n", speed,
                        aids ? "every aid:" : "no aid:", shares[aids], kRuns, kSeconds);
        }
        added[index++] = shares[1] - shares[0];
        std::printf("the aids add %.1f %% of one core at %.1fx\n", shares[1] - shares[0], speed);
        std::fflush(stdout);
    }
    if (!measured) {
        std::printf("listening_bench: the recording did not play on at its speed: nothing measured\n");
        return 1;
    }
    std::printf("goal: the aids under 20 %% of one core at 2.0x: %s\n", added[1] < 20 ? "met" : "NOT met");
    return 0;
}
