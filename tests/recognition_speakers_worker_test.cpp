// The speakers of the draft on the real sherpa-onnx library, through the recogniser process, with
// the digit model and the stand-in speaker models of tests/data: a recording of two espeak-ng
// voices of different pitch taking turns becomes paragraphs with two alternating labels, cut at the
// turns (also where no pause parts them), their time marks within a second of the turns; refused
// speaker models leave a draft without speakers, and say why; a long recording diarized block by
// block keeps its two voices apart and each the same across the blocks.
#include "recognition/diarizer.h"
#include "recognition/model_folder.h"
#include "recognition/recogniser_protocol.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_job.h"
#include "recognition/sound_decoder.h"
#include "support/spoken_recording.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

// The low voice and the high one by turns; the third turn follows the second with no pause.
// espeak-ng's pitch: 20 low, 90 high.
const QList<Utterance> kTurns{{"三五七九二", "cmn", 1.0, 20},
                              {"一二四六八", "cmn", 0.6, 90},
                              {"九八七六", "cmn", 0.1, 20},
                              {"零三五七一", "cmn", 0.8, 90},
                              {"二四六", "cmn", 0.5, 20}};

QString toString(const QList<int>& speakers) {
    QStringList numbers;
    for (const int speaker : speakers)
        numbers << QString::number(speaker);
    return numbers.join(' ');
}

} // namespace

class RecognitionSpeakersWorkerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/说话人 测试-XXXXXX")};
    QString m_recording;
    QList<double> m_starts;
    ModelFolder m_model;
    const QString m_segmentation = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR "/segmentation/model.onnx");
    const QString m_embedding = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR "/embedding/model.onnx");

    struct Outcome {
        QStringList paragraphs;
        QString problem;
        std::vector<std::vector<CharTime>> times;
    };
    Outcome recognise(const QString& segmentation, const QString& embedding, int speakers,
                      const QStringList& phrases) {
        RecognitionJob job;
        job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
        QSignalSpy finished(&job, &RecognitionJob::finished);
        RecognitionRequest request;
        request.recording = m_recording;
        request.folder = m_model;
        request.threads = 1;
        request.segmentation = segmentation;
        request.embedding = embedding;
        request.speakers = speakers;
        job.start(request, phrases);
        if (!finished.wait(120000))
            return {{}, QStringLiteral("(never finished)"), {}};
        for (size_t i = 0; i < job.paragraphTimes().size(); ++i)
            if (job.paragraphTimes()[i].size() != size_t(job.paragraphs()[qsizetype(i)].size()))
                return {{}, QStringLiteral("(times that do not fit paragraph %1)").arg(i), {}};
        return {job.paragraphs(), finished.first().at(1).toString(), job.paragraphTimes()};
    }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        m_model = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
        QVERIFY(m_model.usable());
        m_recording = m_dir.filePath("两人 对话.wav");
        QVERIFY(speakInTurns(m_dir.path(), kTurns, m_recording, &m_starts, 16000));
    }

    // A paragraph a turn, the labels alternating from the first voice heard, each time mark within
    // a second of where its turn begins.
    void twoVoicesTakingTurns_data() {
        QTest::addColumn<int>("speakers");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QStringList>("labels"); // the first voice's, the second's
        const QStringList phrases{"问：", "答：", "", "", "", "", "", "", ""};
        QTest::newRow("as many speakers as found") << 0 << phrases << QStringList{"问：", "答："};
        QTest::newRow("two speakers, as the dialog says") << 2 << phrases << QStringList{"问：", "答："};
        QTest::newRow("the typist's own labels")
            << 0 << QStringList{"好的", "记者：", "嘉宾：", "主持人："} << QStringList{"记者：", "嘉宾："};
        QTest::newRow("no speaker phrases") << 0 << QStringList{} << QStringList{"说话人1：", "说话人2："};
    }
    void twoVoicesTakingTurns() {
        QFETCH(int, speakers);
        QFETCH(QStringList, phrases);
        QFETCH(QStringList, labels);
        const Outcome outcome = recognise(m_segmentation, m_embedding, speakers, phrases);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.paragraphs.size(), kTurns.size());
        static const QRegularExpression mark(QStringLiteral("^-(\\d\\d:\\d\\d:\\d\\d)-([^：]+：)(.*)$"));
        for (qsizetype i = 0; i < kTurns.size(); ++i) {
            const auto match = mark.match(outcome.paragraphs[i]);
            QVERIFY2(match.hasMatch(), qPrintable(outcome.paragraphs[i]));
            QCOMPARE(match.captured(2), labels[i % 2]);
            QCOMPARE(match.captured(3), kTurns[i].digits);
            // The mark shows whole seconds: within a second of the turn, after rounding down; the
            // turn's first word is heard within a second of it.
            QVERIFY2(std::abs(clockSeconds(match.captured(1)) + 0.5 - m_starts[i]) <= 1.5,
                     qPrintable(QStringLiteral("%1 for %2").arg(match.captured(1)).arg(m_starts[i])));
            const CharTime first = outcome.times[size_t(i)][size_t(match.capturedStart(3))];
            QVERIFY(first.has());
            QVERIFY2(
                std::abs(double(first.centis) / 100 - m_starts[i]) <= 1.0,
                qPrintable(QStringLiteral("%1 s for %2 s").arg(double(first.centis) / 100).arg(m_starts[i])));
        }
    }

    // A speaker model that the library would end the process on is not handed to it: the draft
    // comes cut at the pauses alone, without labels, and the typist is told why.
    void refusedSpeakerModels_data() {
        QTest::addColumn<QString>("segmentation");
        QTest::addColumn<QString>("embedding");
        QTest::addColumn<QString>("problem");
        QTest::newRow("an embedding model without its metadata")
            << "segmentation"
            << "segmentation"
            << "model.onnx 不是可用的说话人声纹模型（模型信息缺少 framework）。草稿不分说话人。";
        QTest::newRow("a segmentation model without its metadata")
            << "embedding"
            << "embedding"
            << "model.onnx 不是可用的说话人分段模型（模型信息缺少 window_size）。草稿不分说话人。";
        QTest::newRow("a model file gone") << "gone"
                                           << "embedding"
                                           << "说话人模型文件“gone.onnx”已不存在。草稿不分说话人。";
        QTest::newRow("not a model at all")
            << "text"
            << "embedding"
            << "text.onnx 不是可用的说话人分段模型（模型信息缺少 sample_rate）。草稿不分说话人。";
    }
    // Where the sound cannot be kept for the speakers (the temporary folder is a file), the draft
    // comes without them, and the typist is told why.
    void noPlaceForTheSound() {
        const QString notAFolder = m_dir.filePath("不是文件夹");
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray temporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        const Outcome outcome = recognise(m_segmentation, m_embedding, 0, {"问：", "答："});
        if (temporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);
        QVERIFY2(outcome.problem.startsWith(QStringLiteral("无法在临时文件夹中保存录音的声音（")) &&
                     outcome.problem.endsWith(QStringLiteral("）。草稿不分说话人。")),
                 qPrintable(outcome.problem));
        QCOMPARE(outcome.paragraphs.size(), kTurns.size() - 1);
        QVERIFY(!outcome.paragraphs[0].contains(QStringLiteral("问：")));
    }

    // The voices found in each block are linked across the blocks: the same two speakers all through,
    // as in one pass. (Blocks of 15 s here, of ten minutes in the program.)
    void blocksKeepTheirVoices_data() {
        QTest::addColumn<double>("block"); // seconds; 0: one pass
        QTest::addColumn<int>("speakers");
        QTest::newRow("one pass") << 0.0 << 0;
        QTest::newRow("blocks of 15 s") << 15.0 << 0;
        QTest::newRow("blocks of 15 s, two speakers given") << 15.0 << 2;
    }
    void blocksKeepTheirVoices() {
        QFETCH(double, block);
        QFETCH(int, speakers);
        const QString thrice = m_dir.filePath("三遍.wav");
        QVERIFY(runTool("sox", {m_recording, thrice, "repeat", "2"}));
        std::vector<float> samples;
        const std::atomic<bool> cancelled{false};
        const DecodedSound sound = decodeSound(
            thrice, cancelled, [](double) {},
            [&](const float* part, int count) { samples.insert(samples.end(), part, part + count); });
        QCOMPARE(sound.end, DecodedSound::End::Whole);
        QString failure;
        const std::unique_ptr<Diarizer> diarizer =
            Diarizer::load(m_segmentation, m_embedding, speakers, 1, &failure);
        QVERIFY2(diarizer, qPrintable(failure));
        if (block > 0)
            diarizer->setBlockSeconds(block);
        QVERIFY(diarizer->feed(samples.data(), int(samples.size()), &failure));
        const std::vector<SpeakerTurn> turns = diarizer->turns([](double) {});
        const double once = sound.decoded / 3;
        QList<int> low, high;
        for (int time = 0; time < 3; ++time)
            for (qsizetype i = 0; i < kTurns.size(); ++i)
                (kTurns[i].pitch < 50 ? low : high) << speakerAt(turns, time * once + m_starts[i] + 0.6);
        QVERIFY2(low.count(low.first()) == low.size() && high.count(high.first()) == high.size() &&
                     low.first() != high.first(),
                 qPrintable(QStringLiteral("low %1, high %2").arg(toString(low), toString(high))));
    }

    void refusedSpeakerModels() {
        QFETCH(QString, segmentation);
        QFETCH(QString, embedding);
        QFETCH(QString, problem);
        const auto file = [this](const QString& name) {
            if (name == "segmentation")
                return m_segmentation;
            if (name == "embedding")
                return m_embedding;
            return m_dir.filePath(name + ".onnx");
        };
        QFile text(m_dir.filePath("text.onnx"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("这不是模型。").repeated(100));
        text.close();
        const Outcome outcome = recognise(file(segmentation), file(embedding), 0, {"问：", "答："});
        QCOMPARE(outcome.problem, problem);
        // The second and third turns have no pause between them: one paragraph.
        QCOMPARE(outcome.paragraphs.size(), kTurns.size() - 1);
        QVERIFY2(outcome.paragraphs[0].endsWith(QStringLiteral("-") + kTurns[0].digits),
                 qPrintable(outcome.paragraphs[0]));
        QVERIFY(outcome.paragraphs[1].endsWith(QStringLiteral("-") + kTurns[1].digits + kTurns[2].digits));
    }
};

QTEST_MAIN(RecognitionSpeakersWorkerTest)
#include "recognition_speakers_worker_test.moc"
