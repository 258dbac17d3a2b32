// The recognition's worker on the real sherpa-onnx library and the tiny digit model of
// tests/data: recordings of spoken digits become the right digits, one paragraph an utterance with
// its time mark, whether the pause rule cuts them or the library's voice activity detection (on
// the stand-in Silero model of tests/data); any format FFmpeg reads; cancelling keeps what was
// recognised; bad input is told.
#include "recognition/model_folder.h"
#include "recognition/pause_cutter.h"
#include "recognition/recogniser.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_job.h"
#include "recognition/voice_cutter.h"
#include "support/spoken_recording.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The utterances of the fixture and where each starts.
const QList<Utterance> kUtterances{
    {"三五七", "cmn", 1.0}, {"一二", "cmn+m3", 1.5}, {"九零八四", "cmn+f2", 1.2}, {"六", "cmn", 1.0}};

using Bursts = QList<QPair<double, double>>; // seconds: where a tone starts and ends

// Tone bursts at -14 dBFS over silence, 16 kHz.
std::vector<float> tones(double seconds, const Bursts& bursts) {
    std::vector<float> samples(size_t(seconds * SoundCutter::kRate));
    for (const auto& [start, end] : bursts)
        for (size_t i = size_t(start * SoundCutter::kRate);
             i < std::min(samples.size(), size_t(end * SoundCutter::kRate)); ++i)
            samples[i] = float(0.3 * std::sin(2 * M_PI * 440 * double(i) / SoundCutter::kRate));
    return samples;
}

} // namespace

class RecognitionWorkerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/识别 测试-XXXXXX")};
    QString m_digits;       // the fixture as 16-bit WAV, 22.05 kHz
    QList<double> m_starts; // where each utterance starts
    ModelFolder m_model;
    ModelFolder m_voiceModel;   // the same with the stand-in Silero model beside it
    ModelFolder m_failingVoice; // … with one whose names are right but which fails when run

    struct Outcome {
        QStringList paragraphs;
        QString problem;
    };
    Outcome recognise(const QString& path, const ModelFolder& model, const QStringList& standIn = {},
                      int silenceLimit = 0) {
        RecognitionJob job;
        if (standIn.isEmpty())
            job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
        else
            job.setProgram(TAVRILO_RECOGNISER_STAND_IN, standIn);
        if (silenceLimit > 0)
            job.setSilenceLimit(silenceLimit);
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(path, model, 1);
        if (!finished.wait(120000))
            return {{}, QStringLiteral("(never finished)")};
        return {job.paragraphs(), finished.first().at(1).toString()};
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A copy of the digit model in a folder of that name, with that VAD model as silero_vad.onnx.
    ModelFolder modelWithVad(const QString& name, const QString& vad) {
        const QString folder = path(name + " 模型");
        if (!QDir().mkpath(folder))
            return {};
        for (const QString file : {"model.onnx", "tokens.txt"})
            QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + file, folder + "/" + file);
        QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_VAD_DIR "/") + vad, folder + "/silero_vad.onnx");
        return inspectModelFolder(folder);
    }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        m_model = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
        QVERIFY(m_model.usable());
        m_voiceModel = modelWithVad("voice", "silero_vad.onnx");
        m_failingVoice = modelWithVad("failing", "silero_vad-float-rate.onnx");
        QVERIFY(!m_voiceModel.vad.isEmpty() && !m_failingVoice.vad.isEmpty());
        m_digits = path("数字 录音.wav");
        QVERIFY(speakInTurns(m_dir.path(), kUtterances, m_digits, &m_starts));
    }

    // One paragraph an utterance, its time mark within half a second of where it is spoken.
    void digits_data() {
        QTest::addColumn<QStringList>("convert"); // ffmpeg's arguments between input and output
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cutBy"); // "pauses", "voice", "failing voice"
        QTest::newRow("wav") << QStringList{} << ""
                             << "pauses";
        QTest::newRow("mp3, stereo 44.1 kHz") << QStringList{"-ac", "2", "-ar", "44100"} << "数字.mp3"
                                              << "pauses";
        QTest::newRow("ogg") << QStringList{"-c:a", "libvorbis"} << "数字.ogg"
                             << "pauses";
        QTest::newRow("a video's sound")
            << QStringList{"-f", "lavfi", "-i", "color=c=black:s=64x48:r=5", "-shortest", "-c:v", "mpeg4"}
            << "数字.mp4"
            << "pauses";
        QTest::newRow("wav, cut by the voice activity detection") << QStringList{} << ""
                                                                  << "voice";
        QTest::newRow("mp3, cut by the voice activity detection")
            << QStringList{"-ac", "2", "-ar", "44100"} << "数字.mp3"
            << "voice";
        QTest::newRow("a detector that fails: the pause rule") << QStringList{} << ""
                                                               << "failing voice";
    }
    void digits() {
        QFETCH(QStringList, convert);
        QFETCH(QString, name);
        QFETCH(QString, cutBy);
        QString recording = m_digits;
        if (!name.isEmpty()) {
            recording = path(name);
            QStringList arguments{"-y", "-v", "error", "-i", m_digits};
            if (convert.value(0) == "-f") // a second input: the picture
                arguments = QStringList{"-y", "-v", "error"} + convert.mid(0, 4) +
                            QStringList{"-i", m_digits} + convert.mid(4);
            else
                arguments += convert;
            QVERIFY(runTool("ffmpeg", arguments + QStringList{recording}));
        }
        const ModelFolder& model = cutBy == "voice"           ? m_voiceModel
                                   : cutBy == "failing voice" ? m_failingVoice
                                                              : m_model;
        const Outcome outcome = recognise(recording, model);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.paragraphs.size(), kUtterances.size());
        static const QRegularExpression mark(QStringLiteral("^-(\\d\\d:\\d\\d:\\d\\d)-(.*)$"));
        for (qsizetype i = 0; i < kUtterances.size(); ++i) {
            const auto match = mark.match(outcome.paragraphs[i]);
            QVERIFY2(match.hasMatch(), qPrintable(outcome.paragraphs[i]));
            QCOMPARE(match.captured(2), kUtterances[i].digits);
            // The mark shows whole seconds: within half a second of the start, after rounding down.
            QVERIFY2(std::abs(clockSeconds(match.captured(1)) + 0.5 - m_starts[i]) <= 1.0,
                     qPrintable(QStringLiteral("%1 for %2").arg(match.captured(1)).arg(m_starts[i])));
        }
    }

    // Every character of the draft knows when it was said: the tokens' times of the real library,
    // offset by their segment's start, fall within the utterance that spoke them, the first digit
    // of each within 0.3 s of where it begins; the paragraph's time mark has none.
    void everyDigitKnowsWhenItWasSaid() {
        RecognitionJob job;
        job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(m_digits, m_model, 1);
        QVERIFY(finished.wait(120000));
        QCOMPARE(job.paragraphs().size(), kUtterances.size());
        QCOMPARE(job.paragraphTimes().size(), size_t(kUtterances.size()));
        for (qsizetype i = 0; i < kUtterances.size(); ++i) {
            const std::vector<CharTime>& times = job.paragraphTimes()[size_t(i)];
            const QString& paragraph = job.paragraphs()[i];
            QCOMPARE(times.size(), size_t(paragraph.size()));
            const qsizetype mark = paragraph.size() - kUtterances[i].digits.size();
            for (qsizetype at = 0; at < mark; ++at)
                QVERIFY(!times[size_t(at)].has());
            const double first = secondsOf(times[size_t(mark)].centis);
            QVERIFY2(times[size_t(mark)].has() && std::abs(first - m_starts[i]) <= 0.3,
                     qPrintable(QStringLiteral("%1 for %2").arg(first).arg(m_starts[i])));
            const double end = i + 1 < kUtterances.size() ? m_starts[i + 1] : 1e9;
            for (qsizetype at = mark + 1; at < paragraph.size(); ++at) {
                QVERIFY(times[size_t(at)].has());
                QVERIFY(secondsOf(times[size_t(at)].centis) >= secondsOf(times[size_t(at - 1)].centis));
                QVERIFY(secondsOf(times[size_t(at)].centis) < end);
            }
        }
    }

    // What cuts the sound: the voice activity detection where the folder's Silero model loads and
    // runs, else the pause rule.
    void theCutterOfAFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("voice");
        QTest::newRow("no silero_vad.onnx") << "plain" << false;
        QTest::newRow("the stand-in Silero model") << "voice" << true;
        QTest::newRow("a model that fails on its first window") << "failing" << false;
        QTest::newRow("removed since the folder was looked at") << "removed" << false;
    }
    void theCutterOfAFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, voice);
        ModelFolder model = folder == "plain" ? m_model : folder == "voice" ? m_voiceModel : m_failingVoice;
        if (folder == "removed") {
            model = modelWithVad("removed", "silero_vad.onnx");
            QVERIFY(QFile::remove(model.vad));
        }
        const std::unique_ptr<SoundCutter> cutter = soundCutterFor(model);
        QVERIFY(cutter);
        QCOMPARE(dynamic_cast<VoiceCutter*>(cutter.get()) != nullptr, voice);
        QCOMPARE(dynamic_cast<PauseCutter*>(cutter.get()) != nullptr, !voice);
    }

    // The library's detection cuts tone bursts into one segment each, from a little before the
    // burst to a little after it, whatever blocks the decoder hands on; a stretch of 25 s without
    // a pause is cut there, and speech to the very end is kept.
    void voiceSegments_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<Bursts>("bursts");
        QTest::addColumn<Bursts>("segments"); // where each is cut, when not at its burst
        QTest::newRow("silence") << 5.0 << Bursts{} << Bursts{};
        QTest::newRow("three utterances with pauses")
            << 10.0 << Bursts{{1, 2}, {3.5, 4.5}, {7, 8.2}} << Bursts{{1, 2}, {3.5, 4.5}, {7, 8.2}};
        QTest::newRow("a short gap does not cut") << 6.0 << Bursts{{1, 2}, {2.3, 3}} << Bursts{{1, 3}};
        QTest::newRow("a click is no speech") << 4.0 << Bursts{{1, 1.05}, {2, 3}} << Bursts{{2, 3}};
        QTest::newRow("speech to the very end") << 3.0 << Bursts{{1, 3}} << Bursts{{1, 3}};
        QTest::newRow("a minute without pauses")
            << 60.0 << Bursts{{0.5, 60}} << Bursts{{0.5, 25.8}, {25.8, 50.8}, {50.8, 60}};
    }
    void voiceSegments() {
        QFETCH(double, seconds);
        QFETCH(Bursts, bursts);
        QFETCH(Bursts, segments);
        const std::vector<float> samples = tones(seconds, bursts);
        for (const int block : {160, 4096, 16000 * 7}) {
            std::unique_ptr<VoiceCutter> cutter = VoiceCutter::load(m_voiceModel.vad);
            QVERIFY(cutter);
            std::vector<SoundSegment> found;
            for (size_t at = 0; at < samples.size(); at += size_t(block)) {
                auto done =
                    cutter->feed(samples.data() + at, int64_t(std::min(samples.size() - at, size_t(block))));
                std::move(done.begin(), done.end(), std::back_inserter(found));
            }
            auto done = cutter->finish();
            std::move(done.begin(), done.end(), std::back_inserter(found));
            QCOMPARE(qsizetype(found.size()), segments.size());
            for (qsizetype i = 0; i < segments.size(); ++i) {
                const double start = double(found[size_t(i)].start) / SoundCutter::kRate;
                const double end = start + double(found[size_t(i)].samples.size()) / SoundCutter::kRate;
                const QByteArray where = QStringLiteral("segment %1: %2–%3 s for %4–%5 s, blocks of %6")
                                             .arg(i)
                                             .arg(start)
                                             .arg(end)
                                             .arg(segments[i].first)
                                             .arg(segments[i].second)
                                             .arg(block)
                                             .toUtf8();
                QVERIFY2(start >= segments[i].first - 0.5 && start <= segments[i].first + 0.1,
                         where.constData());
                QVERIFY2(end >= segments[i].second - 0.1 && end <= segments[i].second + 0.5,
                         where.constData());
                QVERIFY2(end - start <= 25.5, where.constData());
            }
        }
    }

    void badInput_data() {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("no sound") << "video"
                                  << "录音“无声.mp4”中没有声音，无法识别。" << 0;
        QTest::newRow("not a recording") << "text"
                                         << "无法读取录音“文字.mp3”中的声音，未能识别。" << 0;
        // -1: some, each right.
        QTest::newRow("damaged mid-way: what came before stays") << "cut"
                                                                 << "录音“截断.flac”在 00:00:" << -1;
        QTest::newRow("a model that fails to load") << "badmodel"
                                                    << "无法加载识别模型“model.onnx”" << 0;
        QTest::newRow("the model folder removed before") << "gone"
                                                         << "模型文件“model.onnx”已不存在。" << 0;
    }
    void badInput() {
        QFETCH(QString, make);
        QFETCH(QString, problem);
        QFETCH(int, paragraphs);
        QString recording = m_digits;
        ModelFolder model = m_model;
        if (make == "video") {
            recording = path("无声.mp4");
            QVERIFY(runTool("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                                       "color=c=black:s=64x48:r=5:d=3", "-c:v", "mpeg4", recording}));
        } else if (make == "text") {
            recording = path("文字.mp3");
            QFile file(recording);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("这不是录音。").repeated(500));
        } else if (make == "cut") {
            // The FLAC's header still tells the whole length; the data ends part of the way.
            const QString flac = path("whole.flac");
            QVERIFY(runTool("sox", {m_digits, flac}));
            recording = path("截断.flac");
            QFile whole(flac);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QFile cut(recording);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(whole.read(whole.size() * 7 / 10));
        } else if (make == "badmodel" || make == "gone") {
            const QString folder = path(make + "-nemo");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(m_model.tokens, folder + "/tokens.txt"));
            QFile file(folder + "/model.onnx");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("\x08\x07 not a model").repeated(100));
            file.close();
            QCOMPARE(inspectModelFolder(folder).family, ModelFamily::None);
            // As a folder looked at before it was spoilt.
            model = m_model;
            model.model = folder + "/model.onnx";
            model.tokens = folder + "/tokens.txt";
            if (make == "gone")
                QVERIFY(QDir(folder).removeRecursively());
        }
        const Outcome outcome = recognise(recording, model);
        QVERIFY2(outcome.problem.startsWith(problem), qPrintable(outcome.problem));
        if (paragraphs >= 0)
            QCOMPARE(outcome.paragraphs.size(), paragraphs);
        else
            QVERIFY(!outcome.paragraphs.isEmpty() && outcome.paragraphs.size() < kUtterances.size());
        // An utterance cut off by the damage may be heard in part.
        for (qsizetype i = 0; i < outcome.paragraphs.size() - (paragraphs < 0 ? 1 : 0); ++i)
            QVERIFY(outcome.paragraphs[i].endsWith(kUtterances[i].digits));
    }

    // A long recording: progress comes, and cancelling answers at once and keeps what was
    // recognised; the worker, no longer listened to, adds nothing after.
    void cancelLongRecording() {
        const QString longer = path("长录音.flac");
        QVERIFY(runTool("sox", {m_digits, "-r", "16000", longer, "repeat", "120"}));
        RecognitionJob job;
        job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
        QSignalSpy progressed(&job, &RecognitionJob::progressed);
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(longer, m_model, 1);
        QTRY_VERIFY_WITH_TIMEOUT(job.paragraphs().size() >= 5 && progressed.size() >= 1, 120000);
        const double total = progressed.last().at(1).toDouble();
        QVERIFY2(total > 1000, qPrintable(QString::number(total)));
        job.cancel();
        QVERIFY(!job.running());
        const QStringList kept = job.paragraphs();
        job.waitForProcesses();
        QCoreApplication::processEvents();
        QCOMPARE(job.paragraphs(), kept);
        QCOMPARE(finished.size(), 0);
        QVERIFY(kept.first().endsWith(kUtterances[0].digits));
    }

    // The recogniser process ending, aborting, hanging or talking nonsense part of the way ends the
    // recognition with a message, and what it recognised before stands. The real library ends its
    // process when a model lacks a key it needs (here a NeMo model taken for a Paraformer one).
    void theRecogniserProcessFails_data() {
        QTest::addColumn<QStringList>("standIn");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("said"); // a part of the message, from what the process wrote
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("the library ends the process on a missing key")
            << QStringList{} << "识别进程意外结束：识别进程退出（退出码 255）。"
            << "'lfr_window_size' does not exist in the metadata" << 0;
        QTest::newRow("it exits") << QStringList{"exit"} << "识别进程意外结束：识别进程退出（退出码 255）。"
                                  << "'vocab_size' does not exist" << 2;
        QTest::newRow("it aborts") << QStringList{"abort"} << "识别进程意外结束：识别进程异常终止。"
                                   << "" << 2;
        QTest::newRow("it hangs") << QStringList{"hang"}
                                  << "识别进程意外结束：识别进程 1 秒没有回应，已停止。"
                                  << "" << 2;
        QTest::newRow("it talks nonsense")
            << QStringList{"garbage"} << "识别进程意外结束：识别进程的回复无法读取，已停止。"
            << "" << 2;
        QTest::newRow("the program is missing")
            << QStringList{"missing"} << "识别进程意外结束：无法启动识别程序“no-such-recogniser”"
            << "" << 0;
    }
    void theRecogniserProcessFails() {
        QFETCH(QStringList, standIn);
        QFETCH(QString, problem);
        QFETCH(QString, said);
        QFETCH(int, paragraphs);
        ModelFolder model = m_model;
        if (standIn.isEmpty())
            model.family = ModelFamily::Paraformer;
        Outcome outcome;
        if (standIn == QStringList{"missing"}) {
            RecognitionJob job;
            job.setProgram(m_dir.filePath("no-such-recogniser"));
            QSignalSpy finished(&job, &RecognitionJob::finished);
            job.start(m_digits, model, 1);
            QTRY_COMPARE(finished.size(), 1);
            outcome = {job.paragraphs(), finished.first().at(1).toString()};
            QVERIFY(!job.running());
        } else {
            outcome = recognise(m_digits, model, standIn, 1000);
        }
        QVERIFY2(outcome.problem.startsWith(problem), qPrintable(outcome.problem));
        QVERIFY2(outcome.problem.contains(said), qPrintable(outcome.problem));
        QCOMPARE(outcome.paragraphs.size(), paragraphs);
        if (paragraphs > 0)
            QCOMPARE(outcome.paragraphs, QStringList({"-00:00:01-甲乙", "-00:00:02-丙丁"}));
    }
};

QTEST_GUILESS_MAIN(RecognitionWorkerTest)
#include "recognition_worker_test.moc"
