// The recognition's rules: which model a folder holds and whether its voice activity detection can
// be run, the ONNX metadata and graph names read from a model file, the pause rule that cuts the
// sound into segments, the draft's paragraphs and where they go, the
// settings in "识别", and the texts of progress and of bad input.
#include "recognition/decoded_sound.h"
#include "recognition/model_folder.h"
#include "recognition/onnx_metadata.h"
#include "recognition/pause_cutter.h"
#include "recognition/recogniser_protocol.h"
#include "recognition/recognition_draft.h"
#include "recognition/recognition_settings.h"
#include "support/protobuf_bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

Q_DECLARE_METATYPE(OnnxGraphNames)
Q_DECLARE_METATYPE(RecogniserEnd)

using Metadata = QMap<QString, QString>;
using Spans = QList<QPair<double, double>>;               // seconds: where each segment starts and ends
using Bursts = QList<std::tuple<double, double, double>>; // start, end, level

namespace {

// Every key that sherpa-onnx requires of each family, as the published models carry them.
const Metadata kSenseVoice{{"vocab_size", "25055"},    {"lfr_window_size", "7"}, {"lfr_window_shift", "6"},
                           {"normalize_samples", "0"}, {"with_itn", "14"},       {"without_itn", "15"},
                           {"lang_auto", "0"},         {"lang_zh", "3"},         {"lang_en", "4"},
                           {"lang_ja", "11"},          {"lang_ko", "12"},        {"lang_yue", "7"},
                           {"neg_mean", "1,2"},        {"inv_stddev", "3,4"}};
const Metadata kParaformer{{"vocab_size", "8404"},
                           {"lfr_window_size", "7"},
                           {"lfr_window_shift", "6"},
                           {"neg_mean", "1,2"},
                           {"inv_stddev", "3,4"}};

Metadata without(Metadata metadata, const QString& key) {
    metadata.remove(key);
    return metadata;
}
const Metadata kNemo{{"vocab_size", "11"}, {"subsampling_factor", "4"}, {"normalize_type", "per_feature"}};

// Sound made of (start, end, level) tone bursts over a background level, 16 kHz.
std::vector<float> sound(double seconds, const Bursts& bursts, double background = 0) {
    std::vector<float> samples(size_t(seconds * PauseCutter::kRate));
    unsigned noise = 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        samples[i] = float(background * ((noise >> 16) / 32768.0 - 1.0));
    }
    for (const auto& [start, end, level] : bursts)
        for (size_t i = size_t(start * PauseCutter::kRate);
             i < std::min(samples.size(), size_t(end * PauseCutter::kRate)); ++i)
            samples[i] += float(level * std::sin(2 * M_PI * 440 * double(i) / PauseCutter::kRate));
    return samples;
}

Spans cut(const std::vector<float>& samples, int block) {
    PauseCutter cutter;
    std::vector<SoundSegment> segments;
    for (size_t at = 0; at < samples.size(); at += size_t(block)) {
        auto done = cutter.feed(samples.data() + at, int64_t(std::min(samples.size() - at, size_t(block))));
        std::move(done.begin(), done.end(), std::back_inserter(segments));
    }
    auto done = cutter.finish();
    std::move(done.begin(), done.end(), std::back_inserter(segments));
    Spans spans;
    for (const SoundSegment& segment : segments)
        spans << qMakePair(double(segment.start) / PauseCutter::kRate,
                           double(segment.start + int64_t(segment.samples.size())) / PauseCutter::kRate);
    return spans;
}

} // namespace

class RecognitionRulesTest : public QObject {
    Q_OBJECT

private slots:
    void modelFolders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("reason");
        const QStringList both{"model.int8.onnx", "tokens.txt"};
        QTest::newRow("SenseVoice by its metadata") << "/m/any" << true << true << both << kSenseVoice
                                                    << int(ModelFamily::SenseVoice) << "model.int8.onnx"
                                                    << "";
        QTest::newRow("Paraformer by its metadata") << "/m/any" << true << true << both << kParaformer
                                                    << int(ModelFamily::Paraformer) << "model.int8.onnx"
                                                    << "";
        QTest::newRow("NeMo CTC by its metadata")
            << "/m/any" << true << true << QStringList{"model.onnx", "tokens.txt"} << kNemo
            << int(ModelFamily::NemoCtc) << "model.onnx"
            << "";
        QTest::newRow("the int8 model is preferred")
            << "/m/any" << true << true << QStringList{"model.onnx", "model.int8.onnx", "tokens.txt"} << kNemo
            << int(ModelFamily::NemoCtc) << "model.int8.onnx"
            << "";
        // The library ends the whole program on a key it needs and does not find: a model short of
        // one is no model of that family, and the folder's name does not make it one.
        QTest::newRow("a model without metadata, whatever its folder is called")
            << "/m/sherpa-onnx-sense-voice-zh-en-ja-ko-yue-2024-07-17" << true << true << both << Metadata{}
            << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：model.int8.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo "
               "CTC "
               "模型（模型信息不全）。";
        QTest::newRow("SenseVoice's language ids alone")
            << "/m/any" << true << true << both << Metadata{{"with_itn", "14"}, {"lang_zh", "3"}}
            << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：model.int8.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo "
               "CTC "
               "模型（模型信息不全）。";
        QTest::newRow("Paraformer without vocab_size")
            << "/m/sherpa-onnx-paraformer-zh-2023-09-14" << true << true << both
            << without(kParaformer, "vocab_size") << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：model.int8.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo "
               "CTC "
               "模型（模型信息不全）。";
        QTest::newRow("SenseVoice without lang_yue: still a Paraformer's keys")
            << "/m/any" << true << true << both << without(kSenseVoice, "lang_yue")
            << int(ModelFamily::Paraformer) << "model.int8.onnx"
            << "";
        QTest::newRow("NeMo CTC without its normalisation")
            << "/m/nemo" << true << true << both << without(kNemo, "normalize_type") << int(ModelFamily::None)
            << ""
            << "所选文件夹中没有可用的识别模型：model.int8.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo "
               "CTC "
               "模型（模型信息不全）。";
        QTest::newRow("missing tokens")
            << "/m/any" << true << true << QStringList{"model.onnx"} << kNemo << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：缺少 tokens.txt。";
        QTest::newRow("missing model")
            << "/m/any" << true << true << QStringList{"tokens.txt", "silero_vad.onnx"} << Metadata{}
            << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：缺少 model.int8.onnx 或 model.onnx。";
        QTest::newRow("an empty folder")
            << "/m/any" << true << true << QStringList{} << Metadata{} << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：缺少 tokens.txt。";
        QTest::newRow("a model nothing tells apart")
            << "/m/any" << true << true << both << Metadata{{"producer", "x"}} << int(ModelFamily::None) << ""
            << "所选文件夹中没有可用的识别模型：model.int8.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo "
               "CTC "
               "模型（模型信息不全）。";
        QTest::newRow("a file instead of a folder")
            << "/m/model.onnx" << true << false << QStringList{} << Metadata{} << int(ModelFamily::None) << ""
            << "所选的是一个文件，不是文件夹。";
        QTest::newRow("a folder removed")
            << "/m/gone" << false << false << QStringList{} << Metadata{} << int(ModelFamily::None) << ""
            << "所选的模型文件夹不存在。";
        QTest::newRow("none chosen") << "" << false << false << QStringList{} << Metadata{}
                                     << int(ModelFamily::None) << ""
                                     << "尚未选择模型文件夹。";
    }
    void modelFolders() {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        QFETCH(bool, isFolder);
        QFETCH(QStringList, files);
        QFETCH(Metadata, metadata);
        QFETCH(int, family);
        QFETCH(QString, model);
        QFETCH(QString, reason);
        const ModelFolder folder = modelFolderOf(path, {exists, isFolder, files, metadata, {}});
        QCOMPARE(int(folder.family), family);
        QCOMPARE(QFileInfo(folder.model).fileName(), model);
        QCOMPARE(folder.reason, reason);
        QCOMPARE(folder.usable(), reason.isEmpty());
        if (folder.usable())
            QCOMPARE(folder.tokens, QDir(path).filePath("tokens.txt"));
        QCOMPARE(modelFolderLine(folder),
                 folder.usable()
                     ? QStringLiteral("找到 %1 模型（%2）。").arg(familyName(folder.family), model)
                     : reason);
    }

    // The folders on the disk: the tiny model made for the tests is told by its own metadata.
    void foldersOnTheDisk() {
        const ModelFolder tiny = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
        QCOMPARE(tiny.family, ModelFamily::NemoCtc);
        QVERIFY(QFileInfo(tiny.model).isFile());
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/识别 模型-XXXXXX"));
        QVERIFY(dir.isValid());
        QCOMPARE(inspectModelFolder(dir.path()).reason,
                 QStringLiteral("所选文件夹中没有可用的识别模型：缺少 tokens.txt。"));
        QFile file(dir.filePath("model.onnx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a model");
        file.close();
        QCOMPARE(inspectModelFolder(file.fileName()).reason,
                 QStringLiteral("所选的是一个文件，不是文件夹。"));
        QFile::copy(QDir(TAVRILO_RECOGNITION_MODEL_DIR).filePath("tokens.txt"), dir.filePath("tokens.txt"));
        QCOMPARE(
            inspectModelFolder(dir.path()).reason,
            QStringLiteral("所选文件夹中没有可用的识别模型：model.onnx 不是可用的 SenseVoice、Paraformer 或 "
                           "NeMo CTC 模型（模型信息不全）。"));
    }

    // A folder whose name is not UTF-8, as a folder dialog hands it on: the name cannot be spelt back
    // to the disk, and the typist is told so rather than that the folder does not exist.
    void aFolderNameThatIsNotUtf8() {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/识别 名称-XXXXXX"));
        QVERIFY(dir.isValid());
        const QByteArray name = QFile::encodeName(dir.path()) + "/\xc4\xa3\xd0\xcd"; // 模型 in GB18030
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
        // Qt's own listing leaves such a name out; a desktop's folder dialog hands it on decoded.
        const QString chosen = QFile::decodeName(name);
        QVERIFY(chosen.contains(QChar::ReplacementCharacter));
        QCOMPARE(inspectModelFolder(chosen).reason,
                 QStringLiteral("所选模型文件夹的路径含有无法识别的字符（不是 UTF-8 编码的名称），无法打开。"
                                "请给该文件夹改一个名称后重新选择。"));
    }

    // Which cuts the sound: the folder's silero_vad.onnx where it has the inputs and outputs that
    // sherpa-onnx runs as Silero's (any other it would end the program on), else the pause rule.
    void voiceDetection_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<OnnxGraphNames>("vad");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("line");
        const QStringList withVad{"model.onnx", "tokens.txt", "silero_vad.onnx"};
        const OnnxGraphNames version5{{"input", "state", "sr"}, {"output", "stateN"}};
        const QString used = QStringLiteral("找到 NeMo CTC 模型（model.onnx）和 Silero "
                                            "语音检测模型（silero_vad.onnx），按检测到的语音切分。");
        const QString refused = QStringLiteral("找到 NeMo CTC 模型（model.onnx）。silero_vad.onnx 不是可用的 "
                                               "Silero 语音检测模型，按音量停顿切分。");
        QTest::newRow("none: the pause rule") << QStringList{"model.onnx", "tokens.txt"} << OnnxGraphNames{}
                                              << false << "找到 NeMo CTC 模型（model.onnx）。";
        QTest::newRow("Silero version 5") << withVad << version5 << true << used;
        QTest::newRow("Silero version 4")
            << withVad << OnnxGraphNames{{"input", "sr", "h", "c"}, {"output", "hn", "cn"}} << true << used;
        QTest::newRow("inputs in another order")
            << withVad << OnnxGraphNames{{"input", "sr", "state"}, {"output", "stateN"}} << false << refused;
        QTest::newRow("Ten VAD renamed")
            << withVad << OnnxGraphNames{{"input", "hidden", "cell"}, {"output", "hn", "cn"}} << false
            << refused;
        QTest::newRow("not a model at all") << withVad << OnnxGraphNames{} << false << refused;
        QTest::newRow("a look-alike name is not it")
            << QStringList{"model.onnx", "tokens.txt", "silero_vad.int8.onnx"} << version5 << false
            << "找到 NeMo CTC 模型（model.onnx）。";
    }
    void voiceDetection() {
        QFETCH(QStringList, files);
        QFETCH(OnnxGraphNames, vad);
        QFETCH(bool, used);
        QFETCH(QString, line);
        FolderFacts facts{true, true, files, kNemo, vad};
        const ModelFolder folder = modelFolderOf("/m/数字 模型", facts);
        QVERIFY(folder.usable());
        QCOMPARE(folder.vad, used ? QStringLiteral("/m/数字 模型/silero_vad.onnx") : QString());
        QCOMPARE(modelFolderLine(folder), line);
    }

    void graphNames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OnnxGraphNames>("names");
        const auto valueInfo = [](const QByteArray& name) {
            return field(1, name) + field(2, "\x0a\x02\x08\x01");
        };
        // A weight: its dims (a varint field), its name and its data.
        const QByteArray weight =
            field(5, varint(1 << 3) + varint(4) + field(8, "w") + field(9, QByteArray(5000, 'x')));
        const QByteArray graph = field(1, QByteArray(3000, 'n')) + field(2, "g") + weight +
                                 field(11, valueInfo("input")) + field(11, valueInfo("w")) +
                                 field(11, valueInfo("sr")) + field(12, valueInfo("output"));
        QTest::newRow("inputs without the weights, outputs")
            << varint(1 << 3) + varint(8) + field(7, graph) + field(14, field(1, "k") + field(2, "v"))
            << OnnxGraphNames{{"input", "sr"}, {"output"}};
        QTest::newRow("a graph cut short") << field(7, graph).left(4000) << OnnxGraphNames{};
        QTest::newRow("text") << QByteArray("input state sr output stateN") << OnnxGraphNames{};
        QTest::newRow("empty") << QByteArray() << OnnxGraphNames{};
    }
    void graphNames() {
        QFETCH(QByteArray, bytes);
        QFETCH(OnnxGraphNames, names);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(onnxGraphNames(buffer), names);
    }
    // The stand-in Silero model of the tests, and the digit model, which is none.
    void graphNamesOnTheDisk() {
        const OnnxGraphNames vad =
            onnxGraphNames(QStringLiteral(TAVRILO_RECOGNITION_VAD_DIR "/silero_vad.onnx"));
        QVERIFY(sileroVadFits(vad));
        const OnnxGraphNames digits =
            onnxGraphNames(QDir(TAVRILO_RECOGNITION_MODEL_DIR).filePath("model.onnx"));
        QCOMPARE(digits.inputs.value(0), QStringLiteral("audio_signal"));
        QVERIFY(!sileroVadFits(digits));
        QCOMPARE(onnxGraphNames(QStringLiteral("/nonexistent/silero_vad.onnx")), OnnxGraphNames{});
    }

    void metadata_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Metadata>("metadata");
        const QByteArray entry = field(14, field(1, "vocab_size") + field(2, "11"));
        const QByteArray graph = field(7, QByteArray(70000, 'g'));
        QTest::newRow("after a large graph")
            << varint(1 << 3) + varint(8) + graph + entry << Metadata{{"vocab_size", "11"}};
        QTest::newRow("two entries") << entry + field(14, field(1, "a") + field(2, "")) + varint(8 << 3) +
                                            varint(3)
                                     << Metadata{{"vocab_size", "11"}, {"a", ""}};
        QTest::newRow("text, not a model") << QByteArray("hello world, this is text") << Metadata{};
        QTest::newRow("a field longer than the file")
            << varint(7 << 3 | 2) + varint(1000) + "abc" << Metadata{};
        QTest::newRow("empty") << QByteArray() << Metadata{};
        // A length of 2^64 - 11 read as signed would be a step back to the field's own tag, for ever.
        QTest::newRow("a length that would wrap round, after an entry")
            << entry + varint(14 << 3 | 2) + varint(~quint64(0) - 10) << Metadata{{"vocab_size", "11"}};
        QTest::newRow("a length of 2^63 inside an entry")
            << field(14, field(1, "k") + varint(2 << 3 | 2) + varint(quint64(1) << 63))
            << Metadata{{"k", ""}};
    }
    void metadata() {
        QFETCH(QByteArray, bytes);
        QFETCH(Metadata, metadata);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(onnxMetadata(buffer), metadata);
    }
    // A valid model with 11 bytes after it (a field and a length of 2^64 - 11) reads as the model.
    void aModelFollowedByAWrappingLength() {
        QFile model(QDir(TAVRILO_RECOGNITION_MODEL_DIR).filePath("model.onnx"));
        QVERIFY(model.open(QIODevice::ReadOnly));
        QByteArray bytes = model.readAll() + varint(14 << 3 | 2) + varint(~quint64(0) - 10);
        QCOMPARE(bytes.size(), model.size() + 11);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(onnxMetadata(buffer), onnxMetadata(model.fileName()));
        QVERIFY(buffer.seek(0));
        QCOMPARE(onnxGraphNames(buffer), onnxGraphNames(model.fileName()));
    }
    void metadataOfTheTinyModel() {
        const Metadata read = onnxMetadata(QDir(TAVRILO_RECOGNITION_MODEL_DIR).filePath("model.onnx"));
        QCOMPARE(read.value("vocab_size"), QStringLiteral("11"));
        QCOMPARE(read.value("normalize_type"), QStringLiteral("per_feature"));
        QVERIFY(onnxMetadata(QStringLiteral("/nonexistent/model.onnx")).isEmpty());
    }

    void pauses_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<Bursts>("bursts");
        QTest::addColumn<double>("background");
        QTest::addColumn<Spans>("spans");
        QTest::newRow("silence") << 5.0 << Bursts{} << 0.0 << Spans{};
        QTest::newRow("three utterances with pauses")
            << 10.0 << Bursts{{1, 2, 0.3}, {3.5, 4.5, 0.3}, {7, 8.2, 0.3}} << 0.0
            << Spans{{0.8, 2.2}, {3.3, 4.7}, {6.8, 8.4}};
        QTest::newRow("a short gap does not cut")
            << 6.0 << Bursts{{1, 2, 0.3}, {2.3, 3, 0.3}} << 0.0 << Spans{{0.8, 3.2}};
        QTest::newRow("a click is no speech")
            << 4.0 << Bursts{{1, 1.05, 0.5}, {2, 3, 0.3}} << 0.0 << Spans{{1.8, 3.2}};
        QTest::newRow("speech to the very end") << 3.0 << Bursts{{1, 3, 0.3}} << 0.0 << Spans{{0.8, 3.0}};
        QTest::newRow("over a steady background hum")
            << 8.0 << Bursts{{2, 3, 0.3}, {5, 6, 0.3}} << 0.05 << Spans{{1.8, 3.2}, {4.8, 6.2}};
        // Syllables of 0.25 s with 0.1 s between them, a minute long.
        Bursts talk;
        for (double at = 0; at < 59.9; at += 0.35)
            talk << std::make_tuple(at, at + 0.25, 0.3);
        QTest::newRow("a long stretch without pauses is cut at 25 s")
            << 60.0 << talk << 0.0 << Spans{{0, 25}, {24.8, 49.8}, {49.6, 60}};
        QTest::newRow("speech from the very first sample")
            << 3.0 << Bursts{{0, 1, 0.3}} << 0.0 << Spans{{0, 1.2}};
    }
    void pauses() {
        QFETCH(double, seconds);
        QFETCH(Bursts, bursts);
        QFETCH(double, background);
        QFETCH(Spans, spans);
        const std::vector<float> samples = sound(seconds, bursts, background);
        // The same cuts whatever the blocks the decoder hands on.
        for (const int block : {1, 479, 4096, 16000 * 7}) {
            const Spans found = cut(samples, block);
            QCOMPARE(found.size(), spans.size());
            for (qsizetype i = 0; i < spans.size(); ++i) {
                QVERIFY2(
                    std::abs(found[i].first - spans[i].first) < 0.04,
                    qPrintable(QStringLiteral("start %1 for %2").arg(found[i].first).arg(spans[i].first)));
                QVERIFY2(
                    std::abs(found[i].second - spans[i].second) < 0.04,
                    qPrintable(QStringLiteral("end %1 for %2").arg(found[i].second).arg(spans[i].second)));
            }
        }
    }

    void draft_data() {
        QTest::addColumn<QList<RecognisedSegment>>("segments");
        QTest::addColumn<QChar>("before");
        QTest::addColumn<QChar>("after");
        QTest::addColumn<QString>("inserted");
        using Segments = QList<RecognisedSegment>;
        QTest::newRow("an empty text area") << Segments{{1.2, "三五七"}, {65.9, " 一二 "}} << QChar()
                                            << QChar() << "-00:00:01-三五七\n-00:01:05-一二";
        QTest::newRow("segments without words leave nothing")
            << Segments{{1, ""}, {2, "  "}, {3605, "九"}} << QChar() << QChar() << "-01:00:05-九";
        QTest::newRow("nothing heard, nothing inserted")
            << Segments{{1, ""}} << QChar('a') << QChar('b') << "";
        QTest::newRow("the caret inside a line")
            << Segments{{0, "零"}} << QChar(u'好') << QChar(u'的') << "\n-00:00:00-零\n";
        QTest::newRow("the caret at a line's start")
            << Segments{{0, "零"}} << QChar('\n') << QChar(u'的') << "-00:00:00-零\n";
        QTest::newRow("the caret at the text's end")
            << Segments{{0, "零"}} << QChar(u'好') << QChar() << "\n-00:00:00-零";
    }
    void draft() {
        QFETCH(QList<RecognisedSegment>, segments);
        QFETCH(QChar, before);
        QFETCH(QChar, after);
        QFETCH(QString, inserted);
        QStringList paragraphs;
        for (const RecognisedSegment& segment : segments)
            if (const QString paragraph = draftParagraph(segment); !paragraph.isEmpty())
                paragraphs << paragraph;
        QCOMPARE(draftInsertion(paragraphs, before, after), inserted);
    }

    void settings_data() {
        QTest::addColumn<int>("cores");
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::addColumn<std::optional<QString>>("threads");
        QTest::addColumn<QString>("expectedFolder");
        QTest::addColumn<int>("expectedThreads");
        QTest::addColumn<QStringList>("problems");
        using Text = std::optional<QString>;
        QTest::newRow("nothing stored, 2 cores") << 2 << Text{} << Text{} << "" << 1 << QStringList{};
        QTest::newRow("nothing stored, 8 cores") << 8 << Text{} << Text{} << "" << 7 << QStringList{};
        QTest::newRow("one core: still one thread") << 1 << Text{} << Text{} << "" << 1 << QStringList{};
        QTest::newRow("cores unknown") << 0 << Text{} << Text{} << "" << 1 << QStringList{};
        QTest::newRow("stored") << 4 << Text{"/模型/sense voice"} << Text{"2"} << "/模型/sense voice" << 2
                                << QStringList{};
        QTest::newRow("threads out of range")
            << 4 << Text{} << Text{"0"} << "" << 3 << QStringList{"识别线程数“0”不在 1 到 64 之间"};
        QTest::newRow("threads not a number")
            << 4 << Text{} << Text{"many"} << "" << 3 << QStringList{"'many' is not a valid integer value"};
    }
    void settings() {
        QFETCH(int, cores);
        QFETCH(std::optional<QString>, folder);
        QFETCH(std::optional<QString>, threads);
        QFETCH(QString, expectedFolder);
        QFETCH(int, expectedThreads);
        QFETCH(QStringList, problems);
        const RecognitionSettingsRead read = recognitionSettingsOf({folder, threads, {}, {}, {}, {}}, cores);
        QCOMPARE(read.settings.modelFolder, expectedFolder);
        QCOMPARE(read.settings.threads, expectedThreads);
        QCOMPARE(read.problems, problems);
        // Stored and read back, the same.
        QCOMPARE(recognitionSettingsOf(storedValuesOf(read.settings), cores).settings, read.settings);
    }

    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("progress") << progressText(600, 3600, 30)
                                  << "已识别 00:10:00 / 01:00:00　用时 00:00:30　约剩 00:02:30";
        QTest::newRow("progress at the start")
            << progressText(0, 3600, 2) << "已识别 00:00:00 / 01:00:00　用时 00:00:02";
        QTest::newRow("finished") << finishedText(12, 65.4) << "识别完成：12 段，用时 00:01:05";
        QTest::newRow("no sound") << soundProblemText({DecodedSound::End::NoSound, 0, 10}, "a.mp4")
                                  << "录音“a.mp4”中没有声音，无法识别。";
        QTest::newRow("damaged") << soundProblemText({DecodedSound::End::Damaged, 754.2, 3600}, "b.mp3")
                                 << "录音“b.mp3”在 00:12:34 "
                                    "处无法继续读取（文件可能已损坏），识别停在那里；此前识别的文字已保留。";
        QTest::newRow("unreadable") << soundProblemText({DecodedSound::End::Unreadable, 0, 0}, "c.wav")
                                    << "无法读取录音“c.wav”中的声音，未能识别。";
        QTest::newRow("whole") << soundProblemText({DecodedSound::End::Whole, 10, 10}, "d.wav") << "";
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void endedEarly_data() {
        QTest::addColumn<double>("decoded");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("early");
        QTest::newRow("whole") << 10.0 << 10.0 << false;
        QTest::newRow("the container's rounding") << 9.5 << 10.0 << false;
        QTest::newRow("cut off") << 4.0 << 10.0 << true;
        QTest::newRow("no length known") << 4.0 << 0.0 << false;
    }
    void endedEarly() {
        QFETCH(double, decoded);
        QFETCH(double, duration);
        QFETCH(bool, early);
        QCOMPARE(::endedEarly(decoded, duration), early);
    }

    // What goes between the window and the recogniser process: the request comes back as it was
    // sent, paths with blanks, quotes and line breaks included; each message as it was written.
    void protocolRoundTrip() {
        ModelFolder folder;
        folder.family = ModelFamily::SenseVoice;
        folder.model = QStringLiteral("/模型 \"甲\"/model.int8.onnx");
        folder.tokens = QStringLiteral("C:\\模型\\tokens.txt");
        folder.vad = QStringLiteral("/a\nb/silero_vad.onnx");
        RecognitionRequest request;
        request.recording = QStringLiteral("/录音/第 1 段\t.mp3");
        request.folder = folder;
        request.threads = 3;
        request.punctuation = QStringLiteral("/模型/标点 模型/model.onnx");
        request.segmentation = QStringLiteral("/分段/model.onnx");
        request.embedding = QStringLiteral("C:\\声纹\\3dspeaker.onnx");
        const QByteArray line = requestLine(request);
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.endsWith('\n'));
        bool ok = false;
        const RecognitionRequest back = parseRequestLine(line, &ok);
        QVERIFY(ok);
        QCOMPARE(back.recording, request.recording);
        QCOMPARE(back.folder.family, folder.family);
        QCOMPARE(back.folder.model, folder.model);
        QCOMPARE(back.folder.tokens, folder.tokens);
        QCOMPARE(back.folder.vad, folder.vad);
        QCOMPARE(back.threads, 3);
        QCOMPARE(back, request);
        // A request of before the other models: none of them.
        const RecognitionRequest older = parseRequestLine(
            R"({"recording": "/a.mp3", "family": "paraformer", "model": "/m/model.onnx", "tokens": "/m/t.txt"})",
            &ok);
        QVERIFY(ok);
        QCOMPARE(older.punctuation + older.segmentation + older.embedding, QString());
        parseRequestLine("{\"recording\": \"/a.mp3\", \"family\": \"whisper\"}", &ok);
        QVERIFY(!ok);

        const RecogniserMessage timed = parseMessageLine(segmentLine(
            {3, QStringLiteral("三五")}, {{QStringLiteral("三"), 0.32}, {QStringLiteral("五"), 0.6}}));
        QCOMPARE(timed.kind, RecogniserMessage::Kind::Segment);
        QCOMPARE(timed.tokens.size(), size_t(2));
        QCOMPARE(timed.tokens[1].text, QStringLiteral("五"));
        QCOMPARE(timed.tokens[1].start, 0.6);
        QCOMPARE(parseMessageLine("{\"segment\": 1, \"text\": \"三\", \"tokens\": [[\"三\", -1]]}").kind,
                 RecogniserMessage::Kind::Garbage);
        QCOMPARE(parseMessageLine("{\"segment\": 1, \"text\": \"三\", \"tokens\": [\"三\"]}").kind,
                 RecogniserMessage::Kind::Garbage);
        const RecogniserMessage segment =
            parseMessageLine(segmentLine({12.5, QStringLiteral("你好，\n世界")}));
        QCOMPARE(segment.kind, RecogniserMessage::Kind::Segment);
        QCOMPARE(segment.segment.start, 12.5);
        QCOMPARE(segment.segment.text, QStringLiteral("你好，\n世界"));
        QCOMPARE(parseMessageLine(durationLine(3600)).seconds, 3600.0);
        QCOMPARE(parseMessageLine(doneLine(7.25)).kind, RecogniserMessage::Kind::Done);
        QCOMPARE(parseMessageLine(failureLine(QStringLiteral("无法加载"))).failure,
                 QStringLiteral("无法加载"));
        const RecogniserMessage end = parseMessageLine(endLine({DecodedSound::End::Damaged, 30, 60}));
        QCOMPARE(end.kind, RecogniserMessage::Kind::End);
        QCOMPARE(end.sound.end, DecodedSound::End::Damaged);
        QCOMPARE(end.sound.decoded, 30.0);
        QCOMPARE(end.sound.duration, 60.0);
    }

    // Anything else the process may print is garbage, never half a message.
    void protocolGarbage_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a library's own print") << QByteArray("Creating recognizer ...\n");
        QTest::newRow("not an object") << QByteArray("[1, 2]\n");
        QTest::newRow("empty") << QByteArray("\n");
        QTest::newRow("a negative time") << QByteArray("{\"done\": -1}\n");
        QTest::newRow("a text without its time") << QByteArray("{\"text\": \"甲\"}\n");
        QTest::newRow("an end of an unknown kind")
            << QByteArray("{\"end\": \"half\", \"decoded\": 1, \"duration\": 2}\n");
        QTest::newRow("two messages in one") << QByteArray("{\"done\": 1, \"duration\": 2}\n");
        QTest::newRow("cut off") << QByteArray("{\"segment\": 1.5, \"te");
    }
    void protocolGarbage() {
        QFETCH(QByteArray, line);
        QCOMPARE(parseMessageLine(line).kind, RecogniserMessage::Kind::Garbage);
    }

    // What the typist is told when the recogniser process ended before it had finished.
    void unexpectedEnds_data() {
        QTest::addColumn<RecogniserEnd>("end");
        QTest::addColumn<QString>("text");
        const QString model = QStringLiteral("所选的模型可能已损坏，或与它的种类不符。");
        const QString kept = QStringLiteral("此前识别的文字已保留。");
        RecogniserEnd exited;
        exited.exitCode = 255;
        exited.errors = "loading\n/x/offline-paraformer-model.cc:Init:103 'vocab_size' does not exist in the "
                        "metadata\n";
        QTest::newRow("the library's exit")
            << exited
            << QStringLiteral("识别进程意外结束：识别进程退出（退出码 255）。") + model +
                   QStringLiteral(
                       "（/x/offline-paraformer-model.cc:Init:103 'vocab_size' does not exist in the "
                       "metadata）") +
                   kept;
        RecogniserEnd crashed;
        crashed.crashed = true;
        QTest::newRow("a crash, nothing said")
            << crashed << QStringLiteral("识别进程意外结束：识别进程异常终止。") + model + kept;
        RecogniserEnd silent;
        silent.silentSeconds = 120;
        silent.errors = "ignored";
        QTest::newRow("silence") << silent
                                 << QStringLiteral(
                                        "识别进程意外结束：识别进程 120 秒没有回应，已停止。（ignored）") +
                                        kept;
        RecogniserEnd garbled;
        garbled.garbled = true;
        QTest::newRow("garbage") << garbled
                                 << QStringLiteral("识别进程意外结束：识别进程的回复无法读取，已停止。") +
                                        kept;
        RecogniserEnd wordy;
        wordy.exitCode = 1;
        wordy.errors = QByteArray(300, 'x');
        QTest::newRow("a long last line is shortened")
            << wordy
            << QStringLiteral("识别进程意外结束：识别进程退出（退出码 1）。") + model +
                   QStringLiteral("（%1…）").arg(QString(160, 'x')) + kept;
    }
    void unexpectedEnds() {
        QFETCH(RecogniserEnd, end);
        QFETCH(QString, text);
        QCOMPARE(unexpectedEndText(end), text);
    }

    void recognisingNote_data() {
        QTest::addColumn<double>("done");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("note");
        QTest::newRow("length unknown") << 5.0 << 0.0 << "识别中";
        QTest::newRow("a third") << 20.0 << 60.0 << "识别中 33%";
        QTest::newRow("past the container's length") << 61.0 << 60.0 << "识别中 100%";
    }
    void recognisingNote() {
        QFETCH(double, done);
        QFETCH(double, total);
        QFETCH(QString, note);
        QCOMPARE(recognisingText(done, total), note);
    }
};

QTEST_GUILESS_MAIN(RecognitionRulesTest)
#include "recognition_rules_test.moc"
