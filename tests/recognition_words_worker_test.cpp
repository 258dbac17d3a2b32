// The draft's punctuation and the typist's own words on the real sherpa-onnx library, through the
// recogniser process: the stand-in punctuation model of tests/data puts its marks exactly where its
// rule says, each digit keeps the time it has without them, and a punctuation model the library
// would end the process on is refused with the reason while the draft comes without marks. The
// glossary's terms as hot words change what the stand-in transducer hears in a recording made for
// it, and never reach a model of another family (the library would end the process).
#include "recognition/model_folder.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_job.h"
#include "support/spoken_recording.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QList<Utterance> kUtterances{
    {"三五七", "cmn", 1.0}, {"一二", "cmn+m3", 1.5}, {"九零八四", "cmn+f2", 1.2}, {"六", "cmn", 1.0}};

const QString kPunctuationDir = QStringLiteral(TAVRILO_RECOGNITION_PUNCTUATION_DIR);
const QString kTransducerDir = QStringLiteral(TAVRILO_RECOGNITION_TRANSDUCER_DIR);

} // namespace

class RecognitionWordsWorkerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/识别 标点-XXXXXX")};
    QString m_digits;
    QString m_sounds; // two bursts of noise, for the transducer
    ModelFolder m_model;
    ModelFolder m_transducer;

    struct Outcome {
        QStringList paragraphs;
        std::vector<std::vector<CharTime>> times;
        QString problem;
        QStringList notices;
    };
    Outcome recognise(const RecognitionRequest& request) {
        RecognitionJob job;
        job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(request);
        if (!finished.wait(120000))
            return {{}, {}, QStringLiteral("(never finished)"), {}};
        return {job.paragraphs(), job.paragraphTimes(), finished.first().at(1).toString(), job.notices()};
    }
    RecognitionRequest request(const QString& punctuation = {}) const {
        RecognitionRequest made{m_digits, m_model, 1};
        made.punctuation = punctuation;
        return made;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        m_model = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
        QVERIFY(m_model.usable());
        m_digits = path("数字 录音.wav");
        QVERIFY(speakInTurns(m_dir.path(), kUtterances, m_digits));
        m_transducer = inspectModelFolder(kTransducerDir);
        QCOMPARE(m_transducer.family, ModelFamily::Transducer);
        // Noise at 1–2 s and 3.5–4.5 s: the stand-in hears a word in each.
        m_sounds = path("两声 录音.wav");
        const QString burst = path("burst.wav");
        QVERIFY(runTool("sox", {"-R", "-n", "-r", "16000", "-c", "1", "-b", "16", burst, "synth", "1",
                                "whitenoise", "vol", "0.1"}));
        QVERIFY(runTool("sox", {burst, path("b1.wav"), "pad", "1", "0"}));
        QVERIFY(runTool("sox", {burst, path("b2.wav"), "pad", "1.5", "1"}));
        QVERIFY(runTool("sox", {path("b1.wav"), path("b2.wav"), m_sounds}));
    }

    // The stand-in's rule: 。 after 五, ， after 二, ？ after 九, 、 after 八, and the library ends
    // each segment with 。 (a last ， or 、 turned into one).
    void marksWhereTheRuleSays_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no punctuation model")
            << QString() << QStringList{"三五七", "一二", "九零八四", "六"} << "";
        QTest::newRow("the stand-in model")
            << "model.onnx" << QStringList{"三五。七。", "一二。", "九？零八、四。", "六。"} << "";
        QTest::newRow("a model without unk_symbol: no marks, and why")
            << "model-without-unk-symbol.onnx" << QStringList{"三五七", "一二", "九零八四", "六"}
            << "model-without-unk-symbol.onnx 不是可用的标点模型：模型信息中缺少 unk_symbol。草稿不加标点。";
        QTest::newRow("a model removed since it was chosen")
            << "gone.onnx" << QStringList{"三五七", "一二", "九零八四", "六"}
            << "标点模型文件“gone.onnx”已不存在。草稿不加标点。";
        QTest::newRow("a file that is no model")
            << "tokens.txt" << QStringList{"三五七", "一二", "九零八四", "六"}
            << "tokens.txt 不是可用的标点模型：模型信息中缺少 tokens。草稿不加标点。";
    }
    void marksWhereTheRuleSays() {
        QFETCH(QString, model);
        QFETCH(QStringList, words);
        QFETCH(QString, notice);
        QString file;
        if (model == "tokens.txt")
            file = m_model.tokens;
        else if (!model.isEmpty())
            file = QDir(kPunctuationDir).filePath(model);
        const Outcome outcome = recognise(request(file));
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(outcome.paragraphs.size(), words.size());
        for (qsizetype i = 0; i < words.size(); ++i)
            QVERIFY2(outcome.paragraphs[i].endsWith(QLatin1Char('-') + words[i]),
                     qPrintable(outcome.paragraphs[i]));
    }

    // Each digit keeps the time it has in the draft without marks; the marks have none.
    void marksLeaveTheTimesOnTheirCharacters() {
        const Outcome plain = recognise(request());
        const Outcome marked = recognise(request(QDir(kPunctuationDir).filePath("model.onnx")));
        QCOMPARE(marked.paragraphs.size(), plain.paragraphs.size());
        for (qsizetype p = 0; p < plain.paragraphs.size(); ++p) {
            const QString& without = plain.paragraphs[p];
            const QString& with = marked.paragraphs[p];
            const std::vector<CharTime>& withoutTimes = plain.times[size_t(p)];
            const std::vector<CharTime>& withTimes = marked.times[size_t(p)];
            QCOMPARE(withTimes.size(), size_t(with.size()));
            qsizetype at = 0;
            for (qsizetype i = 0; i < with.size(); ++i) {
                const bool mark = QStringLiteral("，。？、").contains(with[i]);
                if (mark) {
                    QVERIFY(!withTimes[size_t(i)].has());
                    continue;
                }
                QCOMPARE(with[i], without[at]);
                QCOMPARE(withTimes[size_t(i)], withoutTimes[size_t(at)]);
                if (i > with.indexOf(QLatin1Char('-'), 1)) // a digit, past the time mark
                    QVERIFY(withTimes[size_t(i)].has());
                ++at;
            }
            QCOMPARE(at, without.size());
        }
    }

    // The stand-in hears 章 in each burst by a little over 张; the glossary's 张 tips it.
    void hotwordsChangeTheTransducersDraft_data() {
        QTest::addColumn<QStringList>("hotwords");
        QTest::addColumn<QString>("heard");
        QTest::newRow("no glossary") << QStringList{} << "章";
        QTest::newRow("张 in the glossary") << QStringList{"张"} << "张";
        QTest::newRow("张 among other terms") << QStringList{"李四", "张", "王五"} << "张";
        QTest::newRow("both raised alike: as without") << QStringList{"章", "张"} << "章";
        QTest::newRow("the term it hears anyway") << QStringList{"章"} << "章";
        QTest::newRow("a term of characters it has no tokens for") << QStringList{"李四"} << "章";
        QTest::newRow("张 in a term the library would misread") << QStringList{"张/章"} << "章";
    }
    void hotwordsChangeTheTransducersDraft() {
        QFETCH(QStringList, hotwords);
        QFETCH(QString, heard);
        RecognitionRequest made{m_sounds, m_transducer, 1};
        made.hotwords = hotwords;
        const Outcome outcome = recognise(made);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.paragraphs, QStringList({"-00:00:00-" + heard, "-00:00:03-" + heard}));
        // The word's time is where its burst begins (the transducer's frames are 40 ms).
        QCOMPARE(outcome.times.size(), size_t(2));
        const double starts[] = {1.0, 3.5};
        for (size_t i = 0; i < 2; ++i) {
            const CharTime time = outcome.times[i].back();
            QVERIFY(time.has());
            QVERIFY2(std::abs(secondsOf(time.centis) - starts[i]) <= 0.1,
                     qPrintable(QString::number(secondsOf(time.centis))));
        }
    }

    // The library ends its process when hot words reach any other family: the recogniser never
    // hands them over, and the draft is the same as without them.
    void hotwordsNeverReachAnotherFamily() {
        RecognitionRequest made = request();
        made.hotwords = QStringList{"三五", "九"};
        const Outcome outcome = recognise(made);
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.paragraphs, recognise(request()).paragraphs);
        QCOMPARE(outcome.paragraphs.size(), kUtterances.size());
    }

    // Punctuation goes on the transducer's draft as on any family's that writes no marks.
    void aTransducersDraftPunctuated() {
        RecognitionRequest made{m_sounds, m_transducer, 1};
        made.punctuation = QDir(kPunctuationDir).filePath("model.onnx");
        QCOMPARE(recognise(made).paragraphs, QStringList({"-00:00:00-章。", "-00:00:03-章。"}));
    }
};

QTEST_GUILESS_MAIN(RecognitionWordsWorkerTest)
#include "recognition_words_worker_test.moc"
