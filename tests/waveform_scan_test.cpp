// The waveform over real files: FFmpeg reads a recording made here of silence and tone at known
// times, sound that changes its channels or rate midway, sample rates too low for peaks and
// sound too long to hold; the scan of one recording gives way at once to the next, and the
// transport bar over the real (silent) player draws the envelope and seeks where it is clicked.
#include "playback/mpv_player.h"
#include "playback/player_strip.h"
#include "playback/waveform_peaks.h"
#include "playback/waveform_scan.h"
#include "playback/waveform_seek_bar.h"
#include "support/sound_fixture.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <clocale>
#include <memory>

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// 1 s silence, 1 s tone, 1 s silence, 0.5 s tone, at 0.8 of full scale.
bool makeSilenceAndTone(const QString& wav) {
    const QString silence = wav + ".silence.wav";
    const QString tone = wav + ".tone.wav";
    const QString shortTone = wav + ".short.wav";
    return run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", silence, "trim", "0", "1"}) &&
           run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "1", "sine", "440", "vol",
                       "0.8"}) &&
           run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", shortTone, "synth", "0.5", "sine", "440",
                       "vol", "0.8"}) &&
           run("sox", {silence, tone, silence, shortTone, wav});
}

bool isTone(double seconds) {
    return (seconds >= 1 && seconds < 2) || (seconds >= 3 && seconds < 3.5);
}

// Waits for the scan's end; its readable flag, or nothing after a while.
std::optional<bool> ended(WaveformScan& scan, QSignalSpy& finished) {
    if (finished.isEmpty() && !finished.wait(60'000))
        return std::nullopt;
    Q_UNUSED(scan);
    return finished.takeFirst().at(0).toBool();
}

} // namespace

Q_DECLARE_METATYPE(SoundShape)

class WaveformScanTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_wav;

private slots:
    void initTestCase();
    void peaksAreHighExactlyWhereTheToneIs_data();
    void peaksAreHighExactlyWhereTheToneIs();
    void unreadableRecordingsGiveNoPeaks_data();
    void unreadableRecordingsGiveNoPeaks();
    void soundThatChangesItsShape_data();
    void soundThatChangesItsShape();
    void peaksNeverOutnumberSamples_data();
    void peaksNeverOutnumberSamples();
    void aNewRecordingCancelsTheScanAtOnce();
    void theBarDrawsTheEnvelopeAndSeeksWhereClicked();
    void aWholeReadGivesTheLength();
};

void WaveformScanTest::initTestCase() {
    std::setlocale(LC_NUMERIC, "C");
    m_wav = m_dir.filePath("静音与音调.wav");
    QVERIFY(makeSilenceAndTone(m_wav));
}

void WaveformScanTest::peaksAreHighExactlyWhereTheToneIs_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<int>("slack"); // peaks either side of an edge that a lossy codec may smear
    QTest::newRow("WAV") << "wav" << QStringList() << 0;
    QTest::newRow("MP3") << "mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "128k"} << 3;
    QTest::newRow("Opus in Ogg, 48 kHz") << "ogg" << QStringList{"-c:a", "libopus", "-b:a", "64k"} << 3;
    QTest::newRow("AAC in a video's MP4 with pictures")
        << "mp4" << QStringList{"-f",   "lavfi", "-i",       "color=c=red:s=32x32:r=5:d=3.5", "-c:v", "mpeg4",
                                "-c:a", "aac",   "-shortest"}
        << 5;
}

void WaveformScanTest::peaksAreHighExactlyWhereTheToneIs() {
    QFETCH(QString, suffix);
    QFETCH(QStringList, encoding);
    QFETCH(int, slack);
    QString recording = m_wav;
    if (!encoding.isEmpty()) {
        recording = m_dir.filePath("录音." + suffix);
        QVERIFY(run("ffmpeg", QStringList{"-loglevel", "error", "-y", "-i", m_wav} + encoding +
                                  QStringList{recording}));
    }
    WaveformScan scan;
    QSignalSpy finished(&scan, &WaveformScan::finished);
    QSignalSpy added(&scan, &WaveformScan::peaksAdded);
    scan.start(recording);
    QCOMPARE(ended(scan, finished), std::optional<bool>(true));
    QVERIFY(!added.isEmpty());
    const std::vector<quint8>& peaks = scan.peaks();
    QVERIFY2(std::abs(int(peaks.size()) - 350) <= slack + 2, qPrintable(QString::number(peaks.size())));
    for (int i = 0; i < int(peaks.size()); ++i) {
        const double at = double(i) / kPeaksPerSecond;
        const bool nearAnEdge = [&] {
            for (double edge : {1.0, 2.0, 3.0, 3.5})
                if (std::abs(at - edge) * kPeaksPerSecond <= slack + 0.5)
                    return true;
            return false;
        }();
        if (nearAnEdge)
            continue;
        if (isTone(at))
            QVERIFY2(peaks[size_t(i)] >= 180 && peaks[size_t(i)] <= 230,
                     qPrintable(QString("peak %1 at %2 s").arg(peaks[size_t(i)]).arg(at)));
        else
            QVERIFY2(peaks[size_t(i)] <= 8,
                     qPrintable(QString("peak %1 at %2 s").arg(peaks[size_t(i)]).arg(at)));
    }
}

void WaveformScanTest::unreadableRecordingsGiveNoPeaks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << "文稿.mp3" << QByteArray("不是录音，只是文字。\n").repeated(50);
    QTest::newRow("empty") << "空.wav" << QByteArray();
    QTest::newRow("missing") << "" << QByteArray();
    QTest::newRow("a pipe (opening it would wait for a writer)") << "管道.mp3" << QByteArray("pipe");
    QTest::newRow("a folder") << "文件夹.wav" << QByteArray("folder");
    // An HLS playlist naming an address gives no peaks (only the file protocol is allowed).
    QTest::newRow("a playlist to the network")
        << "列表.m3u8"
        << QByteArray(
               "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:9/a.mp3\n#EXT-X-ENDLIST\n");
}

void WaveformScanTest::unreadableRecordingsGiveNoPeaks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QString path = m_dir.filePath("nothing-here.wav");
    if (!name.isEmpty()) {
        path = m_dir.filePath(name);
        if (bytes == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (bytes == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            writeFile(path, bytes);
    }
    WaveformScan scan;
    QSignalSpy finished(&scan, &WaveformScan::finished);
    scan.start(path);
    QCOMPARE(ended(scan, finished), std::optional<bool>(false));
    QVERIFY(scan.peaks().empty());
}

void WaveformScanTest::soundThatChangesItsShape_data() {
    QTest::addColumn<SoundShape>("shape");
    QTest::addColumn<QString>("name");
    QTest::newRow("stereo MP3, then mono") << SoundShape::StereoThenMono << "立体声然后单声道.mp3";
    QTest::newRow("AC-3 5.1, then 2.0") << SoundShape::SurroundThenStereo << "5.1然后2.0.ac3";
    QTest::newRow("MP3 at 44.1 kHz, then 22.05 kHz") << SoundShape::RateHalved << "采样率减半.mp3";
}

void WaveformScanTest::soundThatChangesItsShape() {
    // Six seconds of tone, its shape changing at 3 s: every part is read, 100 peaks a second.
    QFETCH(SoundShape, shape);
    QFETCH(QString, name);
    const QString recording = m_dir.filePath(name);
    QVERIFY(writeChangingSound(recording, shape));
    WaveformScan scan;
    QSignalSpy finished(&scan, &WaveformScan::finished);
    scan.start(recording);
    QCOMPARE(ended(scan, finished), std::optional<bool>(true));
    const std::vector<quint8>& peaks = scan.peaks();
    qInfo("%zu peaks, %.3f s", peaks.size(), scan.length().value_or(-1));
    QVERIFY2(std::abs(int(peaks.size()) - 600) <= 12, qPrintable(QString::number(peaks.size())));
    QVERIFY(scan.length());
    QVERIFY2(std::abs(*scan.length() - 6.0) < 0.15, qPrintable(QString::number(*scan.length())));
    // The tone throughout (silence would be below 10), but for the encoders' padding at the
    // start, the join and the end.
    for (int i = 0; i < int(peaks.size()); ++i) {
        const double at = double(i) / kPeaksPerSecond;
        if (at < 0.1 || std::abs(at - 3.0) < 0.1 || at > 5.9)
            continue;
        QVERIFY2(peaks[size_t(i)] >= 100,
                 qPrintable(QString("peak %1 at %2 s").arg(peaks[size_t(i)]).arg(at)));
    }
}

void WaveformScanTest::peaksNeverOutnumberSamples_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("peakCount");
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("1 Hz: no waveform") << 1 << 20.0 << false << qint64(0) << false;
    QTest::newRow("50 Hz: no waveform") << 50 << 10.0 << false << qint64(0) << false;
    QTest::newRow("100 Hz: a peak a sample") << 100 << 10.0 << true << qint64(1000) << true;
    // 17.6 million samples: the peaks of 48 hours are kept, the last hour is not drawn.
    QTest::newRow("100 Hz for 49 hours: 48 hours of peaks")
        << 100 << 49.0 * 3600 << true << kMostPeaks << false;
}

void WaveformScanTest::peaksNeverOutnumberSamples() {
    QFETCH(int, rate);
    QFETCH(double, seconds);
    QFETCH(bool, readable);
    QFETCH(qint64, peakCount);
    QFETCH(bool, lengthKnown);
    const QString recording = m_dir.filePath(QString("%1 Hz.wav").arg(rate));
    writeToneWav(recording, seconds, rate);
    WaveformScan scan;
    QSignalSpy finished(&scan, &WaveformScan::finished);
    scan.start(recording);
    QCOMPARE(ended(scan, finished), std::optional<bool>(readable));
    QCOMPARE(qint64(scan.peaks().size()), peakCount);
    QCOMPARE(scan.length().has_value(), lengthKnown);
    if (lengthKnown)
        QVERIFY(std::abs(*scan.length() - seconds) < 0.01);
    QFile::remove(recording);
}

void WaveformScanTest::aNewRecordingCancelsTheScanAtOnce() {
    // Ten minutes of tone: long enough that its scan is still running when the next one starts.
    const QString longTone = m_dir.filePath("长.wav");
    QVERIFY(
        run("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", longTone, "synth", "600", "sine", "440"}));
    WaveformScan scan;
    QSignalSpy finished(&scan, &WaveformScan::finished);
    QSignalSpy added(&scan, &WaveformScan::peaksAdded);
    scan.start(longTone);
    QTRY_VERIFY(!added.isEmpty()); // it is under way
    QElapsedTimer clock;
    clock.start();
    scan.start(m_wav);
    qInfo("the next scan started within %lld ms", clock.elapsed());
    QVERIFY(scan.peaks().empty()); // none of the first recording's peaks are kept
    QCOMPARE(ended(scan, finished), std::optional<bool>(true));
    QVERIFY(finished.isEmpty()); // the first scan never reports its end
    QCOMPARE(scan.peaks().size(), size_t(350));
    QCOMPARE(scan.peaks().front(), quint8(0)); // this recording's silence, not the first one's tone
    QTest::qWait(200);
    QVERIFY(finished.isEmpty());
    QCOMPARE(scan.peaks().size(), size_t(350));
}

void WaveformScanTest::theBarDrawsTheEnvelopeAndSeeksWhereClicked() {
    MpvPlayer player(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
    PlayerStrip strip(player);
    strip.resize(980, 62);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    auto* bar = strip.findChild<WaveformSeekBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->accessibleName(), QString("波形"));
    QVERIFY(!bar->showsWaveform()); // nothing loaded: the plain bar

    player.setUrl(m_wav);
    player.pause();
    QTRY_VERIFY_WITH_TIMEOUT(bar->showsWaveform(), 10'000);
    QTRY_COMPARE(bar->maximum(), 3500);
    const int width = bar->width();
    const auto columnAt = [&](double seconds) { return pixelOfPosition(seconds, 3.5, width); };
    const int above = bar->height() / 2 - 3; // a row above the middle line: only loud columns reach it
    QImage shot = bar->grab().toImage();
    const QColor silence = shot.pixelColor(columnAt(0.5), above);
    const QColor toneAhead = shot.pixelColor(columnAt(1.5), above);
    QVERIFY2(silence != toneAhead, qPrintable(silence.name()));

    // A click on the second tone seeks there; the tone before it is drawn as played.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(columnAt(3.2), bar->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(player.currentPosition() - 3.2) < 0.05, 5000);
    QTRY_VERIFY(std::abs(bar->value() - 3200) < 50);
    shot = bar->grab().toImage();
    const QColor tonePlayed = shot.pixelColor(columnAt(1.5), above);
    QVERIFY2(tonePlayed != toneAhead && tonePlayed != silence, qPrintable(tonePlayed.name()));
    QCOMPARE(shot.pixelColor(columnAt(2.5), above), silence);

    // A recording it cannot read: the plain bar again, and the strip says only what the player says.
    const QString text = m_dir.filePath("文字.mp3");
    writeFile(text, QByteArray("不是录音。").repeated(100));
    player.setUrl(text);
    QVERIFY(!bar->showsWaveform());
    QTRY_VERIFY(strip.statusText().startsWith("无法打开或解码录音文件"));
    QTest::qWait(300);
    QVERIFY(!bar->showsWaveform());
}

void WaveformScanTest::aWholeReadGivesTheLength() {
    // An MP3 without a length header: the player estimates its length from the first frames.
    const QString recording = m_dir.filePath("没有长度头.mp3");
    QVERIFY(writeMp3WithoutLengthHeader(recording, 30));
    {
        MpvPlayer alone(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        QSignalSpy loaded(&alone, &MediaPlayer::loaded);
        alone.setUrl(recording);
        alone.pause();
        QVERIFY(loaded.wait(5000));
        QTRY_VERIFY(alone.duration() > 0);
        QVERIFY2(alone.duration() < 20, qPrintable(QString::number(alone.duration())));
    }
    // With the waveform read beside it, the length is the sound's, for the clock and the bar.
    MpvPlayer player(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
    PlayerStrip strip(player);
    strip.resize(980, 62);
    strip.show();
    auto* bar = strip.findChild<WaveformSeekBar*>();
    player.setUrl(recording);
    player.pause();
    QTRY_COMPARE_WITH_TIMEOUT(player.durationString(), QString("00:30"), 10'000);
    QVERIFY2(std::abs(player.duration() - 30) < 0.2, qPrintable(QString::number(player.duration())));
    QTRY_VERIFY(std::abs(bar->maximum() - 30'000) < 200);
    QTRY_VERIFY(bar->showsWaveform());
    // The part past the estimate is there to go to, and the position reads where it is.
    player.setCurrentPosition(26);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.currentPosition() > 26.3, 5000);
    QVERIFY2(player.currentPosition() < 28, qPrintable(QString::number(player.currentPosition())));
    // The next recording goes by its own length again.
    const QString wav = m_dir.filePath("五秒.wav");
    writeToneWav(wav, 5);
    player.setUrl(wav);
    QTRY_COMPARE_WITH_TIMEOUT(player.durationString(), QString("00:05"), 5000);
}

QTEST_MAIN(WaveformScanTest)
#include "waveform_scan_test.moc"
