// The listening aids over the real libmpv player, which writes what it plays into a WAV file
// (its "pcm" output, as fast as it can decode): each aid measured on a stereo recording made
// here, against the same recording played without aids. And a change while a recording plays.
#include "listening/listening_aids.h"
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "support/pcm_sound.h"
#include "support/wav_fixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(ListeningAids)

namespace {

using Channels = ListeningAids::Channels;

float sine(double frequency, double dbfs, double t) {
    return float(std::pow(10.0, dbfs / 20) * std::sin(2 * M_PI * frequency * t));
}

// What each row's recording holds and what is measured of it.
enum class Measure {
    LeftOnlyTone,  // 1 kHz at -12 dBFS on the left, nothing on the right: the level of each side
    MonoTone,      // a mono recording's tone: the level of each side
    QuietTone,     // 1 kHz at -30 dBFS on both sides: its level
    FullScale,     // 440 Hz at full scale: the peak
    Hum,           // 60 Hz at -12 dBFS: its level
    Voice,         // 1 kHz at -12 dBFS: its level
    TwoSpeakers,   // 440 Hz, 4 s at -30 dBFS then 4 s at -6 dBFS: the two passages
    WhiteNoise,    // white noise alone, about -31 dBFS: its level
    BrownNoise,    // brown noise alone, about -27 dBFS: its level
    LoudNoise,     // white noise alone, about -14 dBFS: its level
    Speech,        // a Chinese sentence spoken, nothing else: its level
    SpeechInNoise, // brown noise at about -43 dBFS, alone for 3 s, then a sentence spoken in it
};

// Runs ffmpeg quietly; true when it made its output.
bool ffmpeg(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments) ==
           0;
}

// Stereo at 44.1 kHz, 16-bit.
const QStringList kStereo = {"-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le"};

ListeningAids with(void (*set)(ListeningAids&)) {
    ListeningAids aids;
    set(aids);
    return aids;
}

} // namespace

class ListeningPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString recording(Measure measure) {
        const QString path = m_dir.filePath(QStringLiteral("in-%1.wav").arg(int(measure)));
        if (QFileInfo::exists(path))
            return path;
        StereoSound sound;
        switch (measure) {
        case Measure::LeftOnlyTone:
            sound = makeSound(
                3, [](double t) { return sine(1000, -12, t); }, [](double) { return 0.0f; });
            break;
        case Measure::MonoTone:
            writeToneWav(path, 3);
            return path;
        case Measure::QuietTone:
            sound = makeSound(
                3, [](double t) { return sine(1000, -30, t); }, [](double t) { return sine(1000, -30, t); });
            break;
        case Measure::FullScale:
            sound = makeSound(
                3, [](double t) { return sine(440, 0, t); }, [](double t) { return sine(440, 0, t); });
            break;
        case Measure::Hum:
            sound = makeSound(
                3, [](double t) { return sine(60, -12, t); }, [](double t) { return sine(60, -12, t); });
            break;
        case Measure::Voice:
            sound = makeSound(
                3, [](double t) { return sine(1000, -12, t); }, [](double t) { return sine(1000, -12, t); });
            break;
        case Measure::TwoSpeakers: {
            const auto speakers = [](double t) { return sine(440, t < 4 ? -30 : -6, t); };
            sound = makeSound(8, speakers, speakers);
            break;
        }
        case Measure::WhiteNoise:
        case Measure::BrownNoise:
        case Measure::LoudNoise: {
            const QString source = measure == Measure::WhiteNoise   ? "anoisesrc=c=white:a=0.05:seed=7:d=8"
                                   : measure == Measure::BrownNoise ? "anoisesrc=c=brown:a=0.3:seed=7:d=8"
                                                                    : "anoisesrc=c=white:a=0.5:seed=7:d=8";
            return ffmpeg(QStringList{"-f", "lavfi", "-i", source} + kStereo + QStringList{path}) ? path
                                                                                                  : QString();
        }
        case Measure::Speech:
        case Measure::SpeechInNoise: {
            const QString spoken = m_dir.filePath("spoken.wav");
            // A second of silence before the sentence, another after it.
            if (!QFileInfo::exists(spoken) &&
                (QProcess::execute("espeak-ng",
                                   {"-v", "cmn", "-w", spoken + ".raw.wav",
                                    "今天的会议讨论了明年的工作计划，大家都发表了自己的意见。我们需要"
                                    "在下个月之前完成所有的准备工作。"}) != 0 ||
                 !ffmpeg(QStringList{"-i", spoken + ".raw.wav", "-af", "adelay=1000:all=1,apad=pad_dur=1"} +
                         kStereo + QStringList{spoken})))
                return {};
            if (measure == Measure::Speech)
                return spoken;
            // Two more seconds of the noise alone before the sentence.
            if (!ffmpeg({"-i", spoken, "-f", "lavfi", "-i", "anoisesrc=c=brown:a=0.05:seed=7:d=60",
                         "-filter_complex", "[0]adelay=2000:all=1[s];[s][1]amix=normalize=0:duration=first",
                         "-ac", "2", "-ar", "44100", "-c:a", "pcm_s16le", path}))
                return {};
            return path;
        }
        }
        if (!writeWav(path, sound))
            return {};
        return path;
    }

    // What the player plays of the recording with the aids, at the speed.
    StereoSound played(const QString& path, const ListeningAids& aids, double speed = 1.0) {
        static int count = 0;
        const QString out = m_dir.filePath(QStringLiteral("out-%1.wav").arg(++count));
        {
            // A mono recording played plain is written as stereo too.
            MpvPlayer player({{"ao", "pcm"},
                              {"ao-pcm-file", out.toUtf8()},
                              {"audio-format", "float"},
                              {"audio-channels", "stereo"},
                              {"volume", "100"}});
            player.setAudioFilters(audioFilterChain(aids));
            player.setRate(speed);
            player.setUrl(path);
            if (!QTest::qWaitFor([&] { return player.playState() == MediaPlayer::Stopped; }, 20000))
                return {};
        }
        return readWav(out);
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void eachAidDoesWhatItIsFor_data() {
        QTest::addColumn<Measure>("measure");
        QTest::addColumn<ListeningAids>("aids");
        QTest::newRow("只听右声道: a tone on the left only is silent on both sides")
            << Measure::LeftOnlyTone << with([](ListeningAids& a) { a.channels = Channels::Right; });
        QTest::newRow("只听左声道: a tone on the left only is on both sides")
            << Measure::LeftOnlyTone << with([](ListeningAids& a) { a.channels = Channels::Left; });
        QTest::newRow("混合为单声道: a tone on the left only is on both sides, halved")
            << Measure::LeftOnlyTone << with([](ListeningAids& a) { a.channels = Channels::Mono; });
        QTest::newRow("只听右声道: a mono recording is heard on both sides")
            << Measure::MonoTone << with([](ListeningAids& a) { a.channels = Channels::Right; });
        QTest::newRow("+12 dB: 12 dB louder")
            << Measure::QuietTone << with([](ListeningAids& a) { a.boostDb = 12; });
        QTest::newRow("+18 dB: full scale stays below full scale")
            << Measure::FullScale << with([](ListeningAids& a) { a.boostDb = 18; });
        QTest::newRow("人声滤波: hum 20 dB down")
            << Measure::Hum << with([](ListeningAids& a) { a.voiceFilter = true; });
        QTest::newRow("人声滤波: a voice's 1 kHz kept")
            << Measure::Voice << with([](ListeningAids& a) { a.voiceFilter = true; });
        // The noise reduction learns as noise whatever stays steady, so a voice is a spoken
        // sentence here, not a steady tone.
        for (const auto& [name, measure] :
             {std::pair{"white noise", Measure::WhiteNoise}, std::pair{"brown noise", Measure::BrownNoise},
              std::pair{"loud white noise", Measure::LoudNoise}, std::pair{"a voice", Measure::Speech},
              std::pair{"a voice in brown noise", Measure::SpeechInNoise}}) {
            QTest::newRow(qPrintable(QStringLiteral("降噪 弱: %1").arg(name)))
                << measure << with([](ListeningAids& a) { a.noiseReduction = 1; });
            QTest::newRow(qPrintable(QStringLiteral("降噪 强: %1").arg(name)))
                << measure << with([](ListeningAids& a) { a.noiseReduction = 2; });
        }
        QTest::newRow("音量均衡: two speakers within 6 dB")
            << Measure::TwoSpeakers << with([](ListeningAids& a) { a.evenLevels = true; });
    }
    void eachAidDoesWhatItIsFor() {
        QFETCH(Measure, measure);
        QFETCH(ListeningAids, aids);
        const QString path = recording(measure);
        QVERIFY(!path.isEmpty());
        const StereoSound plain = played(path, {});
        const StereoSound aided = played(path, aids);
        QVERIFY(plain.seconds() > 2.5);
        // The whole recording is heard, not a moment less.
        QVERIFY2(std::abs(aided.seconds() - plain.seconds()) < 0.1,
                 qPrintable(QStringLiteral("%1 s played of %2 s").arg(aided.seconds()).arg(plain.seconds())));
        const int rate = aided.sampleRate;
        const double from = 1.0, to = plain.seconds() - 0.5;
        const auto both = [&](const StereoSound& s) {
            return std::max(rmsLevel(s.left, rate, from, to), rmsLevel(s.right, rate, from, to));
        };
        switch (measure) {
        case Measure::LeftOnlyTone: {
            const double input = rmsLevel(plain.left, rate, from, to);
            QVERIFY2(rmsLevel(plain.right, rate, from, to) < -100, "the right side is silent as recorded");
            const double expected = aids.channels == Channels::Right  ? -200
                                    : aids.channels == Channels::Left ? input
                                                                      : input - 6.02;
            for (const auto* side : {&aided.left, &aided.right}) {
                const double level = rmsLevel(*side, rate, from, to);
                qInfo("%s: %.1f dB (recorded %.1f dB)", side == &aided.left ? "left" : "right", level, input);
                if (expected < -100)
                    QVERIFY(level < -90);
                else
                    QVERIFY(std::abs(level - expected) < 0.5);
            }
            break;
        }
        case Measure::MonoTone: {
            // Made stereo before one side is taken: the same sound on both sides, not silence.
            for (const auto* side : {&aided.left, &aided.right}) {
                const double level = rmsLevel(*side, rate, from, to);
                qInfo("%.1f dB (played plain %.1f dB)", level, both(plain));
                QVERIFY(std::abs(level - both(plain)) <= 3.5);
            }
            break;
        }
        case Measure::QuietTone: {
            const double gain = both(aided) - both(plain);
            qInfo("boost: %.2f dB", gain);
            QVERIFY(std::abs(gain - 12) <= 1);
            break;
        }
        case Measure::FullScale: {
            const double peak =
                std::max(peakLevel(aided.left, rate, 0, 99), peakLevel(aided.right, rate, 0, 99));
            qInfo("peak: %.2f dBFS (plain %.2f dBFS)", peak, peakLevel(plain.left, rate, 0, 99));
            QVERIFY(peak < 0);
            QVERIFY(both(aided) > both(plain) - 1.5); // held at -1 dBFS, not turned down
            // At twice the speed too: the tempo filter after the limiter raises no peak.
            const StereoSound fast = played(path, aids, 2.0);
            QVERIFY(fast.seconds() > 1.2);
            QVERIFY(std::max(peakLevel(fast.left, rate, 0, 99), peakLevel(fast.right, rate, 0, 99)) < 0);
            break;
        }
        case Measure::Hum: {
            const double cut = both(plain) - both(aided);
            qInfo("60 Hz down by %.1f dB", cut);
            QVERIFY(cut >= 20);
            break;
        }
        case Measure::Voice: {
            const double change = both(aided) - both(plain);
            qInfo("1 kHz changed by %.2f dB", change);
            QVERIFY(std::abs(change) <= 1);
            break;
        }
        case Measure::WhiteNoise:
        case Measure::BrownNoise:
        case Measure::LoudNoise: {
            // Noise alone, the most it is lowered: 6 dB weak, 12 dB strong, at least.
            const double lowered = both(plain) - both(aided);
            qInfo("noise %.1f dB, lowered by %.1f dB", both(plain), lowered);
            QVERIFY(lowered >= (aids.noiseReduction == 1 ? 6 : 12));
            break;
        }
        case Measure::Speech: {
            // The sentence, from its first second on; the silence around it is no measure.
            const double before = rmsLevel(plain.left, rate, 1.5, plain.seconds() - 1.5);
            const double after = rmsLevel(aided.left, rate, 1.5, plain.seconds() - 1.5);
            qInfo("voice %.1f -> %.1f dB", before, after);
            QVERIFY(before - after <= 1.5);
            QVERIFY(after - before <= 1.5);
            break;
        }
        case Measure::SpeechInNoise: {
            const double noiseBefore = rmsLevel(plain.left, rate, 1.5, 2.9);
            const double noiseAfter = rmsLevel(aided.left, rate, 1.5, 2.9);
            const double voiceBefore = rmsLevel(plain.left, rate, 3.5, plain.seconds() - 1.5);
            const double voiceAfter = rmsLevel(aided.left, rate, 3.5, plain.seconds() - 1.5);
            qInfo("noise before the voice %.1f -> %.1f dB, the voice in it %.1f -> %.1f dB", noiseBefore,
                  noiseAfter, voiceBefore, voiceAfter);
            QVERIFY(noiseBefore - noiseAfter >= (aids.noiseReduction == 1 ? 6 : 12));
            QVERIFY(voiceBefore - voiceAfter <= 1.5);
            break;
        }
        case Measure::TwoSpeakers: {
            const double quietBefore = rmsLevel(plain.left, rate, 1.5, 3.8);
            const double loudBefore = rmsLevel(plain.left, rate, 5.5, 7.8);
            const double quiet = rmsLevel(aided.left, rate, 1.5, 3.8);
            const double loud = rmsLevel(aided.left, rate, 5.5, 7.8);
            qInfo("quiet %.1f -> %.1f dB, loud %.1f -> %.1f dB", quietBefore, quiet, loudBefore, loud);
            QVERIFY(loudBefore - quietBefore > 20);
            QVERIFY(std::abs(loud - quiet) <= 6);
            QVERIFY(peakLevel(aided.left, rate, 0, 99) < 0);
            break;
        }
        }
    }

    void theAidsStayForTheNextRecording() {
        // Only the right side, set once: a second recording with its tone on the left is silent.
        const QString path = recording(Measure::LeftOnlyTone);
        const QString out = m_dir.filePath("two-recordings.wav");
        {
            ListeningAids right;
            right.channels = Channels::Right;
            MpvPlayer player(
                MpvPlayer::Options{{"ao", "pcm"}, {"ao-pcm-file", out.toUtf8()}, {"audio-format", "float"}});
            player.setAudioFilters(audioFilterChain(right));
            for (int turn = 0; turn < 2; ++turn) {
                QSignalSpy loaded(&player, &MediaPlayer::loaded);
                player.setUrl(path);
                QVERIFY(loaded.wait(5000));
                // A recording that has just ended may still pause the next one as mpv keeps the
                // first open at its end; played on here, as the typist's toggle would.
                player.play();
                QVERIFY(QTest::qWaitFor([&] { return player.playState() == MediaPlayer::Stopped; }, 20000));
            }
        }
        const StereoSound sound = readWav(out);
        QVERIFY(sound.seconds() > 2.5);
        QVERIFY(peakLevel(sound.left, sound.sampleRate, 0, 99) < -90);
        QVERIFY(peakLevel(sound.right, sound.sampleRate, 0, 99) < -90);
    }

    void aChangeWhilePlayingNeitherPausesNorMoves() {
        // In real time: the null output plays at the recording's pace.
        const QString path = m_dir.filePath("long.wav");
        QVERIFY(writeWav(path, makeSound(
                                   20, [](double t) { return sine(440, -12, t); },
                                   [](double t) { return sine(440, -12, t); })));
        MpvPlayer player(MpvPlayer::Options{{"ao", "null"}});
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        QSignalSpy pauses(&player, &MpvPlayer::pauseChanged);
        QSignalSpy failures(&player, &MediaPlayer::loadFailed);
        player.setUrl(path);
        QVERIFY(loaded.wait(5000));
        QVERIFY(QTest::qWaitFor([&] { return player.currentPosition() > 1.0; }, 5000));
        pauses.clear();
        ListeningAids everything;
        everything.boostDb = 18;
        everything.noiseReduction = 2;
        everything.voiceFilter = true;
        everything.evenLevels = true;
        ListeningAids left;
        left.channels = Channels::Left;
        for (const ListeningAids& aids : {everything, left, ListeningAids{}, everything}) {
            QElapsedTimer clock;
            const double before = player.currentPosition();
            clock.start();
            player.setAudioFilters(audioFilterChain(aids));
            QTest::qWait(300);
            const double after = player.currentPosition();
            const double passed = clock.elapsed() / 1000.0;
            qInfo("position %.3f -> %.3f s in %.3f s", before, after, passed);
            QVERIFY(after >= before);
            QVERIFY(after - before <= passed + 0.05);
            // And it plays on: not held back either.
            QVERIFY(after - before >= passed - 0.15);
            QCOMPARE(player.playState(), int(MediaPlayer::Playing));
        }
        QVERIFY(pauses.isEmpty());
        QVERIFY(failures.isEmpty());
    }
};

QTEST_MAIN(ListeningPlayerTest)
#include "listening_player_test.moc"
