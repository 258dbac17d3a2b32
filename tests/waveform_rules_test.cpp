// The waveform's rules: samples -> peaks (across rate changes, within bounds), peaks -> pixel
// columns, position <-> pixel, memory.
#include "playback/waveform_peaks.h"

#include <QtTest>

using Peaks = std::vector<quint8>;
using Columns = std::vector<int>;

class WaveformRulesTest : public QObject {
    Q_OBJECT

private slots:
    void peaksOfSamples_data();
    void peaksOfSamples();
    void piecesGiveTheSamePeaks();
    void aRateChangeKeepsAHundredASecond_data();
    void aRateChangeKeepsAHundredASecond();
    void peaksStopAtFortyEightHours();
    void columns_data();
    void columns();
    void positionAndPixel_data();
    void positionAndPixel();
    void threeHoursFitInFiveMegabytes();
};

void WaveformRulesTest::peaksOfSamples_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<std::vector<float>>("samples");
    QTest::addColumn<Peaks>("peaks");
    // At 1000 Hz a hundredth is 10 frames.
    std::vector<float> two(20, 0.0f);
    two[3] = -0.5f;
    two[15] = 0.25f;
    // At 1000 Hz each hundredth holds 10 frames, so frames 3 and 15 land in peaks 0 and 1. Only
    // magnitude counts: 0.5 gives 128 and 0.25 gives 64, which matches rounding |sample| × 255.
    QTest::newRow("two hundredths, sign ignored") << 1000 << 1 << two << Peaks{128, 64};
    std::vector<float> partial(25, 0.0f);
    partial[24] = 1.0f;
    // 25 frames make two whole hundredths plus 5 frames. finish() still emits that short third
    // hundredth, where frame 24 carries the full-scale value.
    QTest::newRow("a partial last hundredth counts") << 1000 << 1 << partial << Peaks{0, 0, 255};
    std::vector<float> stereo(40, 0.0f);
    stereo[1] = 0.5f;   // right channel, frame 0
    stereo[22] = -1.0f; // left channel, frame 11
    // 40 interleaved floats over 2 channels make 20 frames. Index 1 is frame 0 and falls in peak
    // 0; index 22 is frame 11 and falls in peak 1. Each peak takes the larger channel.
    QTest::newRow("the louder channel") << 1000 << 2 << stereo << Peaks{128, 255};
    std::vector<float> loud(10, 3.0f);
    loud[5] = std::numeric_limits<float>::quiet_NaN();
    // A value of 3.0 clamps to 255. The NaN at frame 5 does not turn that hundredth's peak into
    // anything other than the clamped maximum.
    QTest::newRow("past full scale is full scale; NaN is nothing") << 1000 << 1 << loud << Peaks{255};
    // 44100 Hz: a hundredth is 441 frames; frame 441 starts the second one.
    std::vector<float> cd(882, 0.0f);
    cd[441] = 1.0f;
    QTest::newRow("44100 Hz boundary") << 44100 << 1 << cd << Peaks{0, 255};
    // 22050 Hz: 220.5 frames; the boundaries fall at 220, 441.
    std::vector<float> odd(441, 0.0f);
    odd[220] = 1.0f;
    // The hundredth boundary is truncated from 220.5 down to 220, so frame 220 already belongs to
    // peak 1. 441 frames give exactly two peaks.
    QTest::newRow("22050 Hz, uneven hundredths") << 22050 << 1 << odd << Peaks{0, 255};
    QTest::newRow("no samples") << 8000 << 1 << std::vector<float>() << Peaks{};
    // Peaks never outnumber samples: at 100 Hz one each, below it none at all.
    QTest::newRow("100 Hz: a peak a sample")
        << 100 << 1 << std::vector<float>{0.5f, 1.0f, 0.0f} << Peaks{128, 255, 0};
    // Below 100 Hz a hundredth would hold less than one frame, so the reducer emits nothing rather
    // than more peaks than samples.
    QTest::newRow("99 Hz: no peaks") << 99 << 1 << std::vector<float>(99, 1.0f) << Peaks{};
    QTest::newRow("1 Hz: no peaks") << 1 << 2 << std::vector<float>(20, 1.0f) << Peaks{};
}

void WaveformRulesTest::peaksOfSamples() {
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(std::vector<float>, samples);
    QFETCH(Peaks, peaks);
    PeakReducer reducer(rate);
    Peaks got;
    // The frame count is the sample count divided by channels. add() appends whole hundredths to
    // got, and finish() flushes whatever partial hundredth is left.
    reducer.add(samples.data(), int(samples.size()) / channels, channels, got);
    reducer.finish(got);
    QCOMPARE(got, peaks);
}

void WaveformRulesTest::piecesGiveTheSamePeaks() {
    // A decoder hands frames in pieces of any size: the peaks are the same as in one piece.
    std::vector<float> samples(48000 * 3 / 10);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float((i * 7919) % 1000) / 1000.0f * (i % 2 ? 1 : -1);
    PeakReducer whole(48000);
    Peaks once;
    whole.add(samples.data(), int(samples.size()), 1, once);
    whole.finish(once);
    PeakReducer pieces(48000);
    Peaks inPieces;
    // Piece sizes run 1, 4, 13, 40, 121, 364, 1093, 978, and so on, always at most 1151 and
    // clipped at the end. This means hundredths are split across calls at many different offsets.
    for (size_t at = 0, step = 1; at < samples.size(); at += step, step = step * 3 % 1151 + 1)
        pieces.add(samples.data() + at, int(std::min(step, samples.size() - at)), 1, inPieces);
    pieces.finish(inPieces);
    QCOMPARE(once.size(), size_t(30));
    QCOMPARE(inPieces, once);
}

void WaveformRulesTest::aRateChangeKeepsAHundredASecond_data() {
    QTest::addColumn<int>("firstRate");
    QTest::addColumn<double>("firstSeconds");
    QTest::addColumn<int>("secondRate");
    QTest::addColumn<double>("secondSeconds");
    QTest::addColumn<double>("loudAt"); // in the second part, from the start of the sound
    QTest::newRow("44100 then 22050 Hz") << 44100 << 3.0 << 22050 << 3.0 << 4.505;
    QTest::newRow("22050 then 44100 Hz") << 22050 << 3.0 << 44100 << 3.0 << 3.005;
    // 1.005 s at 48 kHz is 48,240 frames, or 100.5 hundredths, so the rate changes halfway through
    // a hundredth. That gives 3.005 s in total and ceil(300.5) = 301 peaks.
    QTest::newRow("48000 then 8000 Hz, mid-hundredth") << 48000 << 1.005 << 8000 << 2.0 << 2.555;
    QTest::newRow("the same rate again") << 16000 << 1.0 << 16000 << 1.0 << 1.995;
}

void WaveformRulesTest::aRateChangeKeepsAHundredASecond() {
    QFETCH(int, firstRate);
    QFETCH(double, firstSeconds);
    QFETCH(int, secondRate);
    QFETCH(double, secondSeconds);
    QFETCH(double, loudAt);
    std::vector<float> first(size_t(std::lround(firstSeconds * firstRate)), 0.1f);
    std::vector<float> second(size_t(std::lround(secondSeconds * secondRate)), 0.1f);
    // The loud sample is placed relative to the second part's start, at its own rate. For example,
    // (4.505 − 3) × 22050 gives index 33,185, which should land in peak floor(450.5) = 450.
    second[size_t(std::lround((loudAt - firstSeconds) * secondRate))] = 1.0f;
    PeakReducer reducer(firstRate);
    Peaks peaks;
    reducer.add(first.data(), int(first.size()), 1, peaks);
    // The rate is changed between two add() calls without calling finish(), so the reducer has to
    // carry the half-filled hundredth across the change.
    reducer.setSampleRate(secondRate);
    reducer.add(second.data(), int(second.size()), 1, peaks);
    reducer.finish(peaks);
    const double seconds = firstSeconds + secondSeconds;
    // The 1e-9 keeps a product such as 600.0000001 from ceiling up to one extra peak.
    QCOMPARE(qint64(peaks.size()), qint64(std::ceil(seconds * kPeaksPerSecond - 1e-9)));
    QVERIFY2(std::abs(reducer.seconds() - seconds) < 1e-4, qPrintable(QString::number(reducer.seconds())));
    const auto loud = std::find(peaks.begin(), peaks.end(), quint8(255)) - peaks.begin();
    QCOMPARE(qint64(loud), qint64(std::floor(loudAt * kPeaksPerSecond)));
    // Exactly one full-scale peak is allowed, so a loud sample duplicated across the rate change
    // would fail here.
    QCOMPARE(std::count(peaks.begin(), peaks.end(), quint8(255)), 1);
}

void WaveformRulesTest::peaksStopAtFortyEightHours() {
    // 100 Hz, a peak a frame: 48 hours and a minute, in pieces of an hour.
    PeakReducer reducer(100);
    Peaks peaks;
    // One hour at 100 Hz is 360,000 frames, and each frame is one peak.
    const std::vector<float> hour(3600 * 100, 0.5f);
    for (int h = 0; h < 48; ++h) {
        QVERIFY(!reducer.full());
        reducer.add(hour.data(), int(hour.size()), 1, peaks);
    }
    // One extra minute pushes past 48 hours and sets full(). The add() after it must append
    // nothing, leaving exactly kMostPeaks, which is 17,280,000.
    reducer.add(hour.data(), 60 * 100, 1, peaks);
    QVERIFY(reducer.full());
    reducer.add(hour.data(), 60 * 100, 1, peaks);
    reducer.finish(peaks);
    QCOMPARE(qint64(peaks.size()), kMostPeaks);
    QCOMPARE(kMostPeaks, qint64(48) * 3600 * 100);
    QCOMPARE(peakBytesFor(48 * 3600), kMostPeaks); // 17 MB at most
}

void WaveformRulesTest::columns_data() {
    QTest::addColumn<Peaks>("peaks");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<Columns>("columns");
    // 6 peaks over 3 columns give two peaks per column, each reduced to its maximum: {1,5}→5,
    // {9,2}→9, {0,0}→0.
    QTest::newRow("two peaks a column") << Peaks{1, 5, 9, 2, 0, 0} << 0.06 << 3 << Columns{5, 9, 0};
    QTest::newRow("wider than the peaks: each column its peak")
        << Peaks{10, 20} << 0.02 << 4 << Columns{10, 10, 20, 20};
    // A length of 0.08 s expects 8 peaks, 2 per column. Only the first column has its peaks, so
    // the other three are -1.
    QTest::newRow("not yet known: -1") << Peaks{7, 8} << 0.08 << 4 << Columns{8, -1, -1, -1};
    // Column 0 covers peaks 0–3, of which three are known, so it shows their maximum of 3. Column
    // 1 covers peaks 4–7, none known, so it shows -1.
    QTest::newRow("a partly known column takes what is known")
        << Peaks{1, 2, 3} << 0.08 << 2 << Columns{3, -1};
    // The length allows only 3 peaks, so the trailing 200 is never drawn.
    QTest::newRow("more peaks than the length (the player's length is shorter)")
        << Peaks{1, 2, 3, 200} << 0.03 << 3 << Columns{1, 2, 3};
    QTest::newRow("no length") << Peaks{1} << 0.0 << 2 << Columns{-1, -1};
    QTest::newRow("no width") << Peaks{1} << 1.0 << 0 << Columns{};
}

void WaveformRulesTest::columns() {
    QFETCH(Peaks, peaks);
    QFETCH(double, length);
    QFETCH(int, width);
    QFETCH(Columns, columns);
    QCOMPARE(columnPeaks(peaks, length, width), columns);
}

void WaveformRulesTest::positionAndPixel_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<double>("backAtPixel");
    QTest::newRow("start") << 0.0 << 100.0 << 200 << 0 << 0.0;
    QTest::newRow("middle") << 50.0 << 100.0 << 200 << 100 << 50.0;
    // 200 columns over 100 s make 0.5 s per column. 50.4 s therefore falls in column 100, and that
    // column maps back to its start, 50.0 s.
    QTest::newRow("within a column") << 50.4 << 100.0 << 200 << 100 << 50.0;
    // The end position is clamped into the last column, 199, whose start is 99.5 s.
    QTest::newRow("the end is the last column") << 100.0 << 100.0 << 200 << 199 << 99.5;
    QTest::newRow("past the end") << 130.0 << 100.0 << 200 << 199 << 99.5;
    QTest::newRow("before the start") << -3.0 << 100.0 << 200 << 0 << 0.0;
    // With zero length, every position maps to pixel 0, and pixel 0 maps back to 0 s.
    QTest::newRow("no length") << 5.0 << 0.0 << 200 << 0 << 0.0;
}

void WaveformRulesTest::positionAndPixel() {
    QFETCH(double, seconds);
    QFETCH(double, length);
    QFETCH(int, width);
    QFETCH(int, pixel);
    QFETCH(double, backAtPixel);
    QCOMPARE(pixelOfPosition(seconds, length, width), pixel);
    QCOMPARE(positionOfPixel(pixel, length, width), backAtPixel);
    // A click past either end seeks to that end.
    QCOMPARE(positionOfPixel(-10, length, width), 0.0);
    QCOMPARE(positionOfPixel(width + 10, length, width), length);
}

void WaveformRulesTest::threeHoursFitInFiveMegabytes() {
    // Three hours is 10,800 s × 100 peaks of one byte each.
    QCOMPARE(peakBytesFor(3 * 3600), qint64(1'080'000));
    // 2,160,000 bytes fits under 5 × 1,048,576 = 5,242,880 bytes.
    QVERIFY(peakBytesFor(3 * 3600) * 2 <= 5 * 1024 * 1024); // even with a growing vector's spare room
    // A fraction of a hundredth still rounds up to one byte, matching the partial last peak.
    QCOMPARE(peakBytesFor(0.001), qint64(1));
}

// No QApplication is created, since every check here calls plain functions and the reducer only.
QTEST_APPLESS_MAIN(WaveformRulesTest)
#include "waveform_rules_test.moc"
