// The rules of the speakers in the draft: their labels by first appearance, the turns cutting the
// segments, the speaker models' metadata checked before the library sees them, and the messages
// that carry the speakers between the window and the recogniser process.
#include "recognition/onnx_metadata.h"
#include "recognition/recogniser_protocol.h"
#include "recognition/recognition_settings.h"
#include "recognition/speaker_linking.h"
#include "recognition/speaker_models.h"
#include "recognition/speaker_turns.h"

#include <QTest>

#include <cmath>

namespace {

using Turns = std::vector<SpeakerTurn>;
using Tokens = std::vector<RecognisedToken>;
using Metadata = QMap<QString, QString>;
using Embeddings = std::vector<std::vector<float>>;

const QStringList kDefaultPhrases{QStringLiteral("问："), QStringLiteral("答："), {}, {}, {}, {}, {}, {}, {}};

Metadata segmentationMetadata() {
    return {{"sample_rate", "16000"},
            {"window_size", "160000"},
            {"receptive_field_size", "991"},
            {"receptive_field_shift", "270"},
            {"num_speakers", "3"},
            {"powerset_max_classes", "2"},
            {"num_classes", "7"}};
}

Metadata embeddingMetadata() {
    return {{"framework", "3d-speaker"},
            {"output_dim", "512"},
            {"sample_rate", "16000"},
            {"normalize_samples", "1"},
            {"language", "Chinese"}};
}

} // namespace

Q_DECLARE_METATYPE(Turns)
Q_DECLARE_METATYPE(Metadata)
Q_DECLARE_METATYPE(Embeddings)
Q_DECLARE_METATYPE(std::vector<int>)

class RecognitionSpeakersTest : public QObject {
    Q_OBJECT

private slots:
    // The typist's first two speaker phrases in order, then numbered speakers.
    void labels_data() {
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("label");
        QTest::newRow("the first speaker") << kDefaultPhrases << 0 << "问：";
        QTest::newRow("the second") << kDefaultPhrases << 1 << "答：";
        QTest::newRow("a third: numbered") << kDefaultPhrases << 2 << "说话人3：";
        QTest::newRow("no speaker phrases") << QStringList{"好的", "", "谢谢"} << 0 << "说话人1：";
        QTest::newRow("… the second too") << QStringList{"好的"} << 1 << "说话人2：";
        QTest::newRow("phrases that are no labels are passed over")
            << QStringList{"好的", "主持人：", "嗯", "嘉宾："} << 1 << "嘉宾：";
        QTest::newRow("one speaker phrase: the second is numbered")
            << QStringList{"记者：", "", ""} << 1 << "说话人2：";
        QTest::newRow("a third speaker phrase is not taken")
            << QStringList{"甲：", "乙：", "丙："} << 2 << "说话人3：";
    }
    void labels() {
        QFETCH(QStringList, phrases);
        QFETCH(int, order);
        QFETCH(QString, label);
        QCOMPARE(speakerLabel(order, phrases), label);
    }

    void speakerAtATime_data() {
        QTest::addColumn<Turns>("turns");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("speaker");
        const Turns two{{1, 4, 5}, {4.5, 9, 2}};
        QTest::newRow("inside a turn") << two << 2.0 << 5;
        QTest::newRow("inside the other") << two << 6.0 << 2;
        QTest::newRow("between: the nearer") << two << 4.4 << 2;
        QTest::newRow("before all") << two << 0.0 << 5;
        QTest::newRow("after all") << two << 60.0 << 2;
        QTest::newRow("a short turn inside a long one: the long one")
            << Turns{{1, 9, 0}, {3, 3.4, 1}} << 3.2 << 0;
        QTest::newRow("overlapping: the longer") << Turns{{1, 3, 0}, {2, 8, 1}} << 2.5 << 1;
        QTest::newRow("no turns") << Turns{} << 2.0 << -1;
    }
    void speakerAtATime() {
        QFETCH(Turns, turns);
        QFETCH(double, seconds);
        QFETCH(int, speaker);
        QCOMPARE(speakerAt(turns, seconds), speaker);
    }

    // The segments cut at the turns, each piece a paragraph with its mark and then its label.
    void draft_data() {
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QList<double>>>("tokenTimes"); // one token a character, where given
        QTest::addColumn<Turns>("turns");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QStringList>("paragraphs");
        const Turns turns{{0.9, 2.2, 7}, {2.4, 4.0, 3}, {4.3, 9.0, 7}};
        QTest::newRow("a turn inside a segment cuts it")
            << QList<double>{1.0} << QStringList{"三五七一二"}
            << QList<QList<double>>{{0.1, 0.3, 0.5, 1.6, 1.9}} << turns << kDefaultPhrases
            << QStringList{"-00:00:01-问：三五七", "-00:00:02-答：一二"};
        QTest::newRow("the speaker heard first is the first label, whatever its number")
            << QList<double>{2.5, 5.0} << QStringList{"一二", "三四"}
            << QList<QList<double>>{{0.1, 0.4}, {0.1, 0.4}} << turns << kDefaultPhrases
            << QStringList{"-00:00:02-问：一二", "-00:00:05-答：三四"};
        QTest::newRow("a segment to each turn, back and forth")
            << QList<double>{1.0, 2.5, 4.5, 6.0} << QStringList{"一", "二", "三", "四"}
            << QList<QList<double>>{{0.2}, {0.2}, {0.2}, {0.2}} << turns << QStringList{}
            << QStringList{"-00:00:01-说话人1：一", "-00:00:02-说话人2：二", "-00:00:04-说话人1：三",
                           "-00:00:06-说话人1：四"};
        QTest::newRow("punctuation and blanks go with the words before them")
            << QList<double>{1.0} << QStringList{" 你好， 再见。"}
            << QList<QList<double>>{{-1, 0.2, 0.4, -1, -1, 1.8, 2.0, -1}} << turns << kDefaultPhrases
            << QStringList{"-00:00:01-问：你好，", "-00:00:02-答：再见。"};
        QTest::newRow("without times: the speaker heard longest until the next segment")
            << QList<double>{1.5, 3.0, 4.2} << QStringList{"一二三", "四五", "六"}
            << QList<QList<double>>{{}, {}, {}} << turns << kDefaultPhrases
            << QStringList{"-00:00:01-问：一二三", "-00:00:03-答：四五", "-00:00:04-问：六"};
        QTest::newRow("no turns: no labels")
            << QList<double>{1.0, 4.0} << QStringList{"一二", "三"} << QList<QList<double>>{{0.1, 0.3}, {0.1}}
            << Turns{} << kDefaultPhrases << QStringList{"-00:00:01-一二", "-00:00:04-三"};
        QTest::newRow("a segment without words leaves none")
            << QList<double>{1.0, 2.5} << QStringList{"  ", "二"} << QList<QList<double>>{{}, {0.1}} << turns
            << kDefaultPhrases << QStringList{"-00:00:02-问：二"};
    }
    void draft() {
        QFETCH(QList<double>, starts);
        QFETCH(QStringList, texts);
        QFETCH(QList<QList<double>>, tokenTimes);
        QFETCH(Turns, turns);
        QFETCH(QStringList, phrases);
        QFETCH(QStringList, paragraphs);
        std::vector<HeardSegment> heard;
        for (qsizetype i = 0; i < starts.size(); ++i) {
            HeardSegment segment{{starts[i], texts[i]}, {}};
            for (qsizetype c = 0; c < tokenTimes[i].size(); ++c)
                if (tokenTimes[i][c] >= 0)
                    segment.tokens.push_back({texts[i].mid(c, 1), tokenTimes[i][c]});
            heard.push_back(segment);
        }
        const SpeakerDraft draft = speakerDraft(heard, turns, phrases, 25);
        QCOMPARE(draft.paragraphs, paragraphs);
        QCOMPARE(draft.times.size(), size_t(paragraphs.size()));
        for (size_t i = 0; i < draft.times.size(); ++i)
            QCOMPARE(draft.times[i].size(), size_t(draft.paragraphs[qsizetype(i)].size()));
    }

    // The characters keep their times through the cut; the mark and the label have none.
    void draftTimes() {
        const HeardSegment heard{{1.0, QStringLiteral("三五七一二")},
                                 {{"三", 0.1}, {"五", 0.3}, {"七", 0.5}, {"一", 1.6}, {"二", 1.9}}};
        const SpeakerDraft draft = speakerDraft({heard}, {{0.9, 2.2, 0}, {2.4, 4, 1}}, kDefaultPhrases, 25);
        QCOMPARE(draft.paragraphs.size(), 2);
        const std::vector<CharTime>& second = draft.times[1];
        const qsizetype lead = draft.paragraphs[1].size() - 2; // "-00:00:02-答："
        for (qsizetype i = 0; i < lead; ++i)
            QVERIFY(!second[size_t(i)].has());
        QCOMPARE(second[size_t(lead)], CharTime::draft(260));
        QCOMPARE(second[size_t(lead) + 1], CharTime::draft(290));
    }

    void findingSpeakers_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("text");
        QTest::newRow("begun") << 0.0 << "区分说话人 0%";
        QTest::newRow("part of the way") << 0.406 << "区分说话人 40%";
        QTest::newRow("done") << 1.0 << "区分说话人 100%";
        QTest::newRow("more than all") << 3.0 << "区分说话人 100%";
        QTest::newRow("not a number") << std::nan("") << "区分说话人 0%";
    }
    void findingSpeakers() {
        QFETCH(double, share);
        QFETCH(QString, text);
        QCOMPARE(findingSpeakersText(share), text);
    }

    // The blocks' voices linked: near ones together, closest first, until they lie farther apart
    // than the threshold or are as many as the speakers given.
    void linking_data() {
        QTest::addColumn<Embeddings>("embeddings");
        QTest::addColumn<int>("speakers");
        QTest::addColumn<std::vector<int>>("linked");
        const Embeddings twoVoices{{1, 0.1f}, {0.1f, 1}, {0.9f, 0.2f}, {0.2f, 0.9f}, {1, 0}};
        QTest::newRow("two voices over three blocks") << twoVoices << 0 << std::vector<int>{0, 1, 0, 1, 0};
        QTest::newRow("… two given") << twoVoices << 2 << std::vector<int>{0, 1, 0, 1, 0};
        QTest::newRow("… one given") << twoVoices << 1 << std::vector<int>{0, 0, 0, 0, 0};
        QTest::newRow("… more given than there are: all apart")
            << twoVoices << 9 << std::vector<int>{0, 1, 2, 3, 4};
        QTest::newRow("numbered by their first voice")
            << Embeddings{{0, 1}, {1, 0}, {0, 1}} << 0 << std::vector<int>{0, 1, 0};
        QTest::newRow("three voices")
            << Embeddings{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.1f, 1}, {1, 0.1f, 0}} << 0
            << std::vector<int>{0, 1, 2, 2, 0};
        QTest::newRow("a voice without an embedding stays apart")
            << Embeddings{{1, 0}, {}, {1, 0}} << 0 << std::vector<int>{0, 1, 0};
        QTest::newRow("… joined last where speakers are given")
            << Embeddings{{1, 0}, {}, {0, 1}} << 2 << std::vector<int>{0, 1, 0};
        QTest::newRow("a voice of no length") << Embeddings{{0, 0}, {1, 0}} << 0 << std::vector<int>{0, 1};
        QTest::newRow("none") << Embeddings{} << 0 << std::vector<int>{};
    }
    void linking() {
        QFETCH(Embeddings, embeddings);
        QFETCH(int, speakers);
        QFETCH(std::vector<int>, linked);
        QCOMPARE(linkedSpeakers(embeddings, speakers, 0.5), linked);
    }

    void powerset_data() {
        QTest::addColumn<int>("speakers");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("classes");
        QTest::newRow("pyannote 3.0: three speakers, two at once") << 3 << 2 << 7;
        QTest::newRow("two speakers, two at once") << 2 << 2 << 4;
        QTest::newRow("three speakers, one at a time") << 3 << 1 << 4;
        QTest::newRow("one speaker") << 1 << 2 << 2;
        QTest::newRow("four speakers, two at once") << 4 << 2 << 11;
    }
    void powerset() {
        QFETCH(int, speakers);
        QFETCH(int, most);
        QFETCH(int, classes);
        QCOMPARE(powersetClasses(speakers, most), classes);
    }

    // Every key the library reads without a default, and every value it cannot use, refuses the
    // model before the library ends the process on it.
    void segmentationChecks_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "-": the key missing
        QTest::addColumn<QString>("problem");
        QTest::newRow("pyannote's own") << ""
                                        << ""
                                        << "";
        for (const QString& key : segmentationMetadata().keys())
            QTest::addRow("without %s", qPrintable(key))
                << key << "-"
                << QStringLiteral("seg.onnx 不是可用的说话人分段模型（模型信息缺少 %1）。").arg(key);
        QTest::newRow("a number that is none")
            << "window_size"
            << "十秒"
            << "seg.onnx 不是可用的说话人分段模型（模型信息 window_size 的值“十秒”不是整数）。";
        QTest::newRow("8 kHz") << "sample_rate"
                               << "8000"
                               << "seg.onnx 不是可用的说话人分段模型（采样率 8000 Hz，应为 16000 Hz）。";
        QTest::newRow("classes that do not fit the speakers")
            << "num_classes"
            << "4"
            << "seg.onnx 不是可用的说话人分段模型（类别数 4 与 3 个说话人不符，应为 7）。";
        QTest::newRow("three at once")
            << "powerset_max_classes"
            << "3"
            << "seg.onnx 不是可用的说话人分段模型（同时说话的人数上限 3 不受支持）。";
        QTest::newRow("no speakers") << "num_speakers"
                                     << "0"
                                     << "seg.onnx 不是可用的说话人分段模型（说话人数 0 不可用）。";
        QTest::newRow("a window too short for its step")
            << "window_size"
            << "5"
            << "seg.onnx 不是可用的说话人分段模型（窗口长度 5 不可用）。";
        QTest::newRow("frames too short for the embedding")
            << "receptive_field_shift"
            << "39"
            << "seg.onnx 不是可用的说话人分段模型（帧移 39 过短）。";
        QTest::newRow("the shortest frames that do") << "receptive_field_shift"
                                                     << "40"
                                                     << "";
        QTest::newRow("no frame shift") << "receptive_field_shift"
                                        << "0"
                                        << "seg.onnx 不是可用的说话人分段模型（帧长或帧移不可用）。";
    }
    void segmentationChecks() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        Metadata metadata = segmentationMetadata();
        if (value == "-")
            metadata.remove(key);
        else if (!key.isEmpty())
            metadata[key] = value;
        QCOMPARE(segmentationProblem(QStringLiteral("seg.onnx"), metadata), problem);
    }

    void embeddingChecks_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("3D-Speaker's own") << ""
                                          << ""
                                          << "";
        QTest::newRow("WeSpeaker's") << "framework"
                                     << "wespeaker"
                                     << "";
        QTest::newRow("features less their mean") << "feature_normalize_type"
                                                  << "global-mean"
                                                  << "";
        for (const QString& key : embeddingMetadata().keys())
            QTest::addRow("without %s", qPrintable(key))
                << key << "-"
                << QStringLiteral("emb.onnx 不是可用的说话人声纹模型（模型信息缺少 %1）。").arg(key);
        QTest::newRow("NeMo's: other keys")
            << "framework"
            << "nemo"
            << "emb.onnx 不是可用的说话人声纹模型（框架“nemo”不是 wespeaker 或 3d-speaker）。";
        QTest::newRow("a normalisation the library ends on")
            << "feature_normalize_type"
            << "per_feature"
            << "emb.onnx 不是可用的说话人声纹模型（特征归一化方式“per_feature”不受支持）。";
        QTest::newRow("no dimensions") << "output_dim"
                                       << "0"
                                       << "emb.onnx 不是可用的说话人声纹模型（声纹维数 0 不可用）。";
        QTest::newRow("a rate that is no number")
            << "sample_rate"
            << ""
            << "emb.onnx 不是可用的说话人声纹模型（模型信息 sample_rate 的值“”不是整数）。";
    }
    void embeddingChecks() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        Metadata metadata = embeddingMetadata();
        if (value == "-")
            metadata.remove(key);
        else if (!key.isEmpty())
            metadata[key] = value;
        QCOMPARE(embeddingProblem(QStringLiteral("emb.onnx"), metadata), problem);
    }

    // The project's stand-ins pass the checks they stand in for.
    void standInsPass() {
        const QString folder = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR);
        QCOMPARE(segmentationProblem("model.onnx", onnxMetadata(folder + "/segmentation/model.onnx")),
                 QString());
        QCOMPARE(embeddingProblem("model.onnx", onnxMetadata(folder + "/embedding/model.onnx")), QString());
        QVERIFY(!segmentationProblem("model.onnx", onnxMetadata(folder + "/embedding/model.onnx")).isEmpty());
        QVERIFY(!embeddingProblem("model.onnx", onnxMetadata(folder + "/segmentation/model.onnx")).isEmpty());
    }

    // The speaker models' folders and the number of speakers in the section 识别: 自动 (0) unless
    // a number from 0 to 20 is kept.
    void settings_data() {
        QTest::addColumn<std::optional<QString>>("speakers");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("none kept: automatic") << std::optional<QString>() << 0 << QStringList{};
        QTest::newRow("three") << std::optional<QString>("3") << 3 << QStringList{};
        QTest::newRow("automatic, kept") << std::optional<QString>("0") << 0 << QStringList{};
        QTest::newRow("too many") << std::optional<QString>("21") << 0
                                  << QStringList{"说话人数“21”不在 0 到 20 之间"};
        QTest::newRow("fewer than none")
            << std::optional<QString>("-1") << 0 << QStringList{"说话人数“-1”不在 0 到 20 之间"};
        QTest::newRow("not a number")
            << std::optional<QString>("两") << 0 << QStringList{"'两' is not a valid integer value"};
    }
    void settings() {
        QFETCH(std::optional<QString>, speakers);
        QFETCH(int, expected);
        QFETCH(QStringList, problems);
        StoredRecognitionValues values;
        values.segmentationModel = QStringLiteral(" /模型/分段 ");
        values.embeddingModel = QStringLiteral("C:\\模型\\声纹");
        values.speakers = speakers;
        const RecognitionSettingsRead read = recognitionSettingsOf(values, 4);
        QCOMPARE(read.settings.speakers, expected);
        QCOMPARE(read.problems, problems);
        QCOMPARE(read.settings.segmentationModel, QStringLiteral("/模型/分段"));
        QCOMPARE(read.settings.embeddingModel, QStringLiteral("C:\\模型\\声纹"));
        QCOMPARE(recognitionSettingsOf(storedValuesOf(read.settings), 4).settings, read.settings);
    }

    // The speaker models and their count go with the request; an older request without them still
    // parses, and asks for no speakers.
    void request() {
        RecognitionRequest request;
        request.recording = QStringLiteral("/录音/访谈.mp3");
        request.folder.family = ModelFamily::Paraformer;
        request.folder.model = QStringLiteral("/模型/model.int8.onnx");
        request.folder.tokens = QStringLiteral("/模型/tokens.txt");
        request.segmentation = QStringLiteral("/分段 模型/model.onnx");
        request.embedding = QStringLiteral("C:\\声纹\\model.onnx");
        request.speakers = 3;
        bool ok = false;
        QCOMPARE(parseRequestLine(requestLine(request), &ok), request);
        QVERIFY(ok);
        const RecognitionRequest old = parseRequestLine(
            R"({"recording": "/a.mp3", "family": "paraformer", "model": "/m.onnx", "tokens": "/t.txt", "vad": "", "threads": 2})",
            &ok);
        QVERIFY(ok);
        QVERIFY(old.segmentation.isEmpty() && old.embedding.isEmpty());
        QCOMPARE(old.speakers, 0);
    }

    void messages() {
        const Turns turns{{0.5, 3.25, 1}, {3.5, 9, 0}};
        const RecogniserMessage told = parseMessageLine(turnsLine(turns));
        QCOMPARE(told.kind, RecogniserMessage::Kind::Turns);
        QCOMPARE(told.turns, turns);
        QCOMPARE(parseMessageLine(turnsLine({})).kind, RecogniserMessage::Kind::Turns);
        const RecogniserMessage refused =
            parseMessageLine(withoutSpeakersLine(QStringLiteral("模型不可用。")));
        QCOMPARE(refused.kind, RecogniserMessage::Kind::WithoutSpeakers);
        QCOMPARE(refused.failure, QStringLiteral("模型不可用。"));
        const RecogniserMessage share = parseMessageLine(diarizedLine(0.25));
        QCOMPARE(share.kind, RecogniserMessage::Kind::Diarized);
        QCOMPARE(share.seconds, 0.25);
    }

    void garbledTurns_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a negative time") << QByteArray(R"({"turns": [[-1, 2, 0]]})");
        QTest::newRow("a speaker that is no number") << QByteArray(R"({"turns": [[1, 2, "甲"]]})");
        QTest::newRow("half a speaker") << QByteArray(R"({"turns": [[1, 2, 0.5]]})");
        QTest::newRow("a negative speaker") << QByteArray(R"({"turns": [[1, 2, -1]]})");
        QTest::newRow("a turn without its end") << QByteArray(R"({"turns": [[1, 0]]})");
        QTest::newRow("not a list") << QByteArray(R"({"turns": 3})");
        QTest::newRow("a share less than none") << QByteArray(R"({"diarized": -0.5})");
    }
    void garbledTurns() {
        QFETCH(QByteArray, line);
        QCOMPARE(parseMessageLine(line).kind, RecogniserMessage::Kind::Garbage);
    }
};

QTEST_GUILESS_MAIN(RecognitionSpeakersTest)
#include "recognition_speakers_test.moc"
