// The rules of installed models: where an archive's entry may go, which kind a model's metadata
// tells, the languages it names, the names of model folders and the lines the dialog shows.
#include "models/archive_entry.h"
#include "models/chosen_models.h"
#include "models/installed_models.h"
#include "models/model_install.h"

#include <QTest>

Q_DECLARE_METATYPE(EntryType)
Q_DECLARE_METATYPE(EntryPlace::Action)
Q_DECLARE_METATYPE(ModelKind)

namespace {

using Metadata = QMap<QString, QString>;

Metadata punctuation() {
    return {{"tokens", "<unk>|你|好|。"},
            {"vocab_size", "4"},
            {"punctuations", "<unk>|_|，|。|？|、"},
            {"unk_symbol", "<unk>"}};
}

Metadata segmentation() {
    return {{"sample_rate", "16000"},
            {"window_size", "160000"},
            {"receptive_field_size", "991"},
            {"receptive_field_shift", "270"},
            {"num_speakers", "3"},
            {"powerset_max_classes", "2"},
            {"num_classes", "7"}};
}

Metadata embedding() {
    return {{"framework", "3d-speaker"},
            {"output_dim", "512"},
            {"sample_rate", "16000"},
            {"normalize_samples", "1"},
            {"language", "Chinese"}};
}

Metadata with(Metadata metadata, const QString& key, const QString& value) {
    metadata[key] = value;
    return metadata;
}

Metadata without(Metadata metadata, const QString& key) {
    metadata.remove(key);
    return metadata;
}

const OnnxGraphNames kSilero5{{"input", "state", "sr"}, {"output", "stateN"}};

} // namespace

class ModelsRulesTest : public QObject {
    Q_OBJECT

private slots:
    void entryPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EntryType>("type");
        QTest::addColumn<EntryPlace::Action>("action");
        QTest::addColumn<QString>("path"); // the place, or a part of the reason
        using A = EntryPlace::Action;
        QTest::newRow("a file in the top folder")
            << "m/model.onnx" << EntryType::File << A::File << "m/model.onnx";
        QTest::newRow("a folder") << "m/test_wavs/" << EntryType::Folder << A::Folder << "m/test_wavs";
        QTest::newRow("dots and doubled slashes dropped")
            << "./m//./tokens.txt" << EntryType::File << A::File << "m/tokens.txt";
        QTest::newRow("Chinese names") << "模型/说明.txt" << EntryType::File << A::File << "模型/说明.txt";
        QTest::newRow("a backslash separates")
            << "m\\model.onnx" << EntryType::File << A::File << "m/model.onnx";
        QTest::newRow("dots in a name are a name") << "m/..a" << EntryType::File << A::File << "m/..a";
        QTest::newRow("the archive's own folder") << "./" << EntryType::Folder << A::Skip << "";
        QTest::newRow("climbing out") << "../evil" << EntryType::File << A::Refuse << "指向模型文件夹以外";
        QTest::newRow("climbing out further in") << "m/../../evil" << EntryType::File << A::Refuse << "以外";
        QTest::newRow("climbing with backslashes")
            << "m\\..\\..\\evil" << EntryType::File << A::Refuse << "以外";
        QTest::newRow("a folder that climbs") << "m/.." << EntryType::Folder << A::Refuse << "以外";
        QTest::newRow("absolute") << "/etc/passwd" << EntryType::File << A::Refuse << "绝对路径";
        QTest::newRow("absolute on Windows") << "\\Windows\\x" << EntryType::File << A::Refuse << "绝对路径";
        QTest::newRow("a drive") << "C:/Windows/x" << EntryType::File << A::Refuse << "绝对路径";
        QTest::newRow("a drive's own folder") << "C:x" << EntryType::File << A::Refuse << "绝对路径";
        QTest::newRow("a stream") << "m/model.onnx:x" << EntryType::File << A::Refuse << "绝对路径";
        QTest::newRow("a symbolic link") << "m/model.onnx" << EntryType::Symlink << A::Refuse << "是链接";
        QTest::newRow("a hard link") << "m/model.onnx" << EntryType::Hardlink << A::Refuse << "是链接";
        QTest::newRow("a device") << "m/zero" << EntryType::Device << A::Refuse << "设备";
        QTest::newRow("a pipe") << "m/pipe" << EntryType::Fifo << A::Refuse << "管道";
        QTest::newRow("a socket") << "m/socket" << EntryType::Other << A::Refuse << "不是普通文件";
    }
    void entryPlaces() {
        QFETCH(QString, name);
        QFETCH(EntryType, type);
        QFETCH(EntryPlace::Action, action);
        QFETCH(QString, path);
        const EntryPlace place = entryPlaceOf(name, type);
        QCOMPARE(place.action, action);
        if (action == EntryPlace::Action::Refuse) {
            QVERIFY2(place.reason.contains(path), qPrintable(place.reason));
            QVERIFY(place.reason.contains(name));
            QVERIFY(place.path.isEmpty());
        } else {
            QCOMPARE(place.path, path);
            QVERIFY(place.reason.isEmpty());
        }
    }

    void kinds_data() {
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<bool>("silero");
        QTest::addColumn<ModelKind>("kind");
        QTest::addColumn<QString>("reason"); // a part of it
        QTest::newRow("punctuation") << punctuation() << false << ModelKind::Punctuation << "";
        for (const QString key : {"tokens", "vocab_size", "unk_symbol"})
            QTest::addRow("punctuation without %s", qPrintable(key))
                << without(punctuation(), key) << false << ModelKind::None << key;
        QTest::newRow("punctuation counting wrong")
            << with(punctuation(), "vocab_size", "5") << false << ModelKind::None << "vocab_size";
        QTest::newRow("punctuation without 、")
            << with(punctuation(), "punctuations", "<unk>|_|，|。|？") << false << ModelKind::None << "、";
        QTest::newRow("punctuation whose unknown is no token")
            << with(punctuation(), "unk_symbol", "<UNK>") << false << ModelKind::None << "unk_symbol";
        QTest::newRow("segmentation") << segmentation() << false << ModelKind::Segmentation << "";
        for (const QString key : {"sample_rate", "window_size", "receptive_field_size",
                                  "receptive_field_shift", "num_speakers", "powerset_max_classes"})
            QTest::addRow("segmentation without %s", qPrintable(key))
                << without(segmentation(), key) << false << ModelKind::None << key;
        QTest::newRow("segmentation of two speakers")
            << with(with(segmentation(), "num_speakers", "2"), "num_classes", "4") << false
            << ModelKind::Segmentation << "";
        QTest::newRow("segmentation whose classes are wrong")
            << with(segmentation(), "num_classes", "8") << false << ModelKind::None << "num_classes";
        QTest::newRow("segmentation with a word for a number")
            << with(segmentation(), "window_size", "ten") << false << ModelKind::None << "window_size";
        QTest::newRow("embedding") << embedding() << false << ModelKind::Embedding << "";
        QTest::newRow("WeSpeaker embedding")
            << with(embedding(), "framework", "wespeaker") << false << ModelKind::Embedding << "";
        QTest::newRow("NeMo embedding")
            << with(embedding(), "framework", "nemo") << false << ModelKind::None << "nemo";
        for (const QString key : {"output_dim", "sample_rate", "normalize_samples", "language"})
            QTest::addRow("embedding without %s", qPrintable(key))
                << without(embedding(), key) << false << ModelKind::None << key;
        QTest::newRow("embedding normalised globally")
            << with(embedding(), "feature_normalize_type", "global-mean") << false << ModelKind::Embedding
            << "";
        QTest::newRow("embedding normalised otherwise")
            << with(embedding(), "feature_normalize_type", "cmvn") << false << ModelKind::None
            << "feature_normalize_type";
        QTest::newRow("Silero") << Metadata{} << true << ModelKind::VoiceDetection << "";
        QTest::newRow("nothing known") << Metadata{{"a", "b"}} << false << ModelKind::None << "不是可用的";
    }
    void kinds() {
        QFETCH(Metadata, metadata);
        QFETCH(bool, silero);
        QFETCH(ModelKind, kind);
        QFETCH(QString, reason);
        const KindFound found = kindOf(metadata, silero ? kSilero5 : OnnxGraphNames{});
        QCOMPARE(found.kind, kind);
        QVERIFY2(found.reason.contains(reason), qPrintable(found.reason));
        QCOMPARE(found.reason.isEmpty(), kind != ModelKind::None);
    }

    void languages_data() {
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("SenseVoice") << Metadata{{"lang_auto", "0"}, {"lang_zh", "3"},  {"lang_en", "4"},
                                                {"lang_yue", "7"},  {"lang_ja", "11"}, {"lang_ko", "12"}}
                                    << QStringList{"中文", "粤语", "英语", "日语", "韩语"};
        QTest::newRow("an embedding's language") << embedding() << QStringList{"中文"};
        QTest::newRow("an unknown one as it is") << Metadata{{"language", "de"}} << QStringList{"de"};
        QTest::newRow("none") << punctuation() << QStringList{};
    }
    void languages() {
        QFETCH(Metadata, metadata);
        QFETCH(QStringList, languages);
        QCOMPARE(languagesOf(metadata), languages);
    }

    void modelNames_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("tar.bz2") << "sherpa-onnx-paraformer-zh-2023-09-14.tar.bz2"
                                 << "sherpa-onnx-paraformer-zh-2023-09-14";
        QTest::newRow("tar.gz") << "m.tar.gz"
                                << "m";
        QTest::newRow("tgz") << "m.tgz"
                             << "m";
        QTest::newRow("tar.xz") << "m.TAR.XZ"
                                << "m";
        QTest::newRow("zip") << "模型.zip"
                             << "模型";
        QTest::newRow("a bare model") << "3dspeaker_speech_eres2net_base_sv_zh-cn_3dspeaker_16k.onnx"
                                      << "3dspeaker_speech_eres2net_base_sv_zh-cn_3dspeaker_16k";
        QTest::newRow("a folder") << "sherpa-onnx-pyannote-segmentation-3-0"
                                  << "sherpa-onnx-pyannote-segmentation-3-0";
        QTest::newRow("hidden") << ".installing-x"
                                << "installing-x";
        QTest::newRow("nothing left") << ".tar.gz"
                                      << "";
    }
    void modelNames() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(modelNameOf(file), name);
    }

    void modelFiles_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("model");
        QTest::newRow("int8 first") << QStringList{"model.onnx", "model.int8.onnx", "x.onnx"}
                                    << "model.int8.onnx";
        QTest::newRow("model.onnx") << QStringList{"model.onnx", "x.onnx"} << "model.onnx";
        QTest::newRow("the only one") << QStringList{"README.md", "silero_vad.onnx"} << "silero_vad.onnx";
        QTest::newRow("two others") << QStringList{"a.onnx", "b.onnx"} << "";
        QTest::newRow("none") << QStringList{"tokens.txt"} << "";
    }
    void modelFiles() {
        QFETCH(QStringList, files);
        QFETCH(QString, model);
        QCOMPARE(onnxFileName(files), model);
    }

    // A folder is a recogniser where the recogniser's folder rule finds one, else what its one
    // model file is; its line says the kind, the family, size and languages, or why it is unusable.
    void installedModels_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<ModelKind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        const Metadata sense{{"vocab_size", "1"},        {"lfr_window_size", "7"}, {"lfr_window_shift", "6"},
                             {"normalize_samples", "0"}, {"with_itn", "14"},       {"without_itn", "15"},
                             {"lang_auto", "0"},         {"lang_zh", "3"},         {"lang_en", "4"},
                             {"lang_ja", "11"},          {"lang_ko", "12"},        {"lang_yue", "7"},
                             {"neg_mean", "0"},          {"inv_stddev", "1"}};
        QTest::newRow("SenseVoice") << QStringList{"model.int8.onnx", "model.onnx", "tokens.txt"} << sense
                                    << ModelKind::Recogniser << "model.int8.onnx"
                                    << "识别模型（SenseVoice），2.0 MB，中文、粤语、英语、日语、韩语";
        QTest::newRow("a recogniser wanting keys")
            << QStringList{"model.onnx", "tokens.txt"} << Metadata{{"vocab_size", "1"}} << ModelKind::None
            << ""
            << "所选文件夹中没有可用的识别模型：model.onnx 不是可用的 SenseVoice、Paraformer 或 NeMo CTC "
               "模型（模型信息不全）。";
        QTest::newRow("punctuation") << QStringList{"model.onnx", "config.yaml"} << punctuation()
                                     << ModelKind::Punctuation << "model.onnx"
                                     << "标点模型，2.0 MB";
        QTest::newRow("an embedding alone")
            << QStringList{"3dspeaker.onnx"} << embedding() << ModelKind::Embedding << "3dspeaker.onnx"
            << "声纹模型，2.0 MB，中文";
        QTest::newRow("no model file") << QStringList{"README.md"} << Metadata{} << ModelKind::None << ""
                                       << "文件夹中没有模型文件（.onnx）。";
    }
    void installedModels() {
        QFETCH(QStringList, files);
        QFETCH(Metadata, metadata);
        QFETCH(ModelKind, kind);
        QFETCH(QString, file);
        QFETCH(QString, line);
        ModelFolderFacts facts;
        facts.files = files;
        facts.bytes = 2 << 20;
        facts.recogniser = {true, true, files, metadata, {}};
        facts.onnx = onnxFileName(files);
        facts.metadata = metadata;
        const InstalledModel model = installedModelOf("/models/m", facts);
        QCOMPARE(model.kind, kind);
        QCOMPARE(model.name, QStringLiteral("m"));
        QCOMPARE(model.file, file.isEmpty() ? QString() : QStringLiteral("/models/m/") + file);
        QCOMPARE(installedModelLine(model), line);
    }

    // The choices in the settings, by kind: an install chooses a first model of each kind and
    // leaves a chosen one be; a removal forgets its folder wherever it was chosen.
    void choices() {
        RecognitionSettings settings;
        settings.modelFolder = "/手选/模型";
        const auto model = [](const QString& folder, ModelKind kind) {
            InstalledModel installed;
            installed.folder = folder;
            installed.kind = kind;
            return installed;
        };
        const RecognitionSettings installed = withInstalledChosen(
            settings, {model("/m/digits", ModelKind::Recogniser), model("/m/vad", ModelKind::VoiceDetection),
                       model("/m/vad2", ModelKind::VoiceDetection), model("/m/bad", ModelKind::None),
                       model("/m/punct", ModelKind::Punctuation), model("/m/seg", ModelKind::Segmentation),
                       model("/m/emb", ModelKind::Embedding)});
        const QMap<ModelKind, QString> chosen{{ModelKind::Recogniser, "/手选/模型"},
                                              {ModelKind::VoiceDetection, "/m/vad"},
                                              {ModelKind::Punctuation, "/m/punct"},
                                              {ModelKind::Segmentation, "/m/seg"},
                                              {ModelKind::Embedding, "/m/emb"}};
        QCOMPARE(chosenFolders(installed), chosen);
        QCOMPARE(withChosen(installed, ModelKind::Punctuation, "").punctuationModel, QString());
        QCOMPARE(withChosen(settings, ModelKind::Recogniser, "/m/digits").modelFolder,
                 QStringLiteral("/m/digits"));
        const RecognitionSettings removed = withoutFolder(installed, "/m/seg/");
        QCOMPARE(removed.segmentationModel, QString());
        QCOMPARE(removed.embeddingModel, QStringLiteral("/m/emb"));
        QCOMPARE(withoutFolder(installed, "/手选/模型").modelFolder, QString());
        // Kept in the settings and read back, the same.
        QCOMPARE(recognitionSettingsOf(storedValuesOf(installed), 4).settings, installed);
    }

    // The files handed to the recogniser for the chosen models, or why one cannot be used.
    void chosenFiles() {
        const auto model = [](ModelKind kind, const QString& file, const QString& reason = {}) {
            InstalledModel found;
            found.folder = "/m/x";
            found.kind = kind;
            found.file = file;
            found.reason = reason;
            return found;
        };
        const ChosenFiles files =
            chosenFilesOf({{ModelKind::VoiceDetection, model(ModelKind::VoiceDetection, "/v.onnx")},
                           {ModelKind::Punctuation, model(ModelKind::Punctuation, "/p.onnx")},
                           {ModelKind::Segmentation, model(ModelKind::Segmentation, "/s.onnx")},
                           {ModelKind::Embedding, model(ModelKind::Embedding, "/e.onnx")}});
        QCOMPARE(files, (ChosenFiles{"/v.onnx", "/p.onnx", "/s.onnx", "/e.onnx", {}}));
        const ChosenFiles other =
            chosenFilesOf({{ModelKind::Punctuation, model(ModelKind::Embedding, "/e.onnx")}});
        QCOMPARE(other.problem,
                 QStringLiteral("所选的标点模型“/m/x”不可用：它是声纹模型。请在“语音识别草稿”中重新选择。"));
        QCOMPARE(other.punctuation, QString());
        const ChosenFiles gone =
            chosenFilesOf({{ModelKind::VoiceDetection, model(ModelKind::None, {}, "文件夹不存在。")}});
        QCOMPARE(
            gone.problem,
            QStringLiteral("所选的语音检测模型“/m/x”不可用：文件夹不存在。请在“语音识别草稿”中重新选择。"));
    }

    void sizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "1 KB";
        QTest::newRow("kilobytes") << qint64(12 * 1024 + 1) << "13 KB";
        QTest::newRow("megabytes") << qint64(1.5 * 1024 * 1024) << "1.5 MB";
        QTest::newRow("gigabytes") << (qint64(9) << 30) / 8 << "1.1 GB";
    }
    void sizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }
};

QTEST_GUILESS_MAIN(ModelsRulesTest)
#include "models_rules_test.moc"
