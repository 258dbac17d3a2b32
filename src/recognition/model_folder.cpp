#include "recognition/model_folder.h"

#include "recognition/onnx_metadata.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kTokens = QStringLiteral("tokens.txt");
const QString kVad = QStringLiteral("silero_vad.onnx");

QString unusable(const QString& why) {
    return QStringLiteral("所选文件夹中没有可用的识别模型：%1").arg(why);
}

} // namespace

QString modelFileName(const QStringList& files) {
    for (const QString& name : {QStringLiteral("model.int8.onnx"), QStringLiteral("model.onnx")})
        if (files.contains(name))
            return name;
    return {};
}

TransducerFiles transducerFileNames(const QStringList& files) {
    const auto part = [&files](const QString& prefix) {
        QStringList found;
        for (const QString& name : files)
            if (name.startsWith(prefix) && name.endsWith(QLatin1String(".onnx")))
                found << name;
        found.sort();
        for (const QString& name : std::as_const(found))
            if (name.endsWith(QLatin1String(".int8.onnx")))
                return name;
        return found.value(0);
    };
    return {part(QStringLiteral("encoder")), part(QStringLiteral("decoder")), part(QStringLiteral("joiner"))};
}

bool transducerDecoderFits(const QMap<QString, QString>& decoderMetadata) {
    for (const char* key : {"vocab_size", "context_size"}) {
        bool isNumber = false;
        decoderMetadata.value(QLatin1String(key)).trimmed().toInt(&isNumber);
        if (!isNumber)
            return false;
    }
    return true;
}

ModelFamily familyOf(const QMap<QString, QString>& metadata) {
    // Every key that sherpa-onnx reads without a default: the library ends the whole process on a
    // missing one, so a family is only taken where all of them are there.
    static const QList<QPair<ModelFamily, QStringList>> kRequired{
        {ModelFamily::SenseVoice,
         {"vocab_size", "lfr_window_size", "lfr_window_shift", "normalize_samples", "with_itn", "without_itn",
          "lang_auto", "lang_zh", "lang_en", "lang_ja", "lang_ko", "lang_yue", "neg_mean", "inv_stddev"}},
        {ModelFamily::Paraformer,
         {"vocab_size", "lfr_window_size", "lfr_window_shift", "neg_mean", "inv_stddev"}},
        {ModelFamily::NemoCtc, {"vocab_size", "subsampling_factor", "normalize_type"}},
    };
    for (const auto& [family, keys] : kRequired)
        if (std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return metadata.contains(key); }))
            return family;
    return ModelFamily::None;
}

bool sileroVadFits(const OnnxGraphNames& names) {
    const OnnxGraphNames version4{{"input", "sr", "h", "c"}, {"output", "hn", "cn"}};
    const OnnxGraphNames version5{{"input", "state", "sr"}, {"output", "stateN"}};
    return names == version4 || names == version5;
}

QString familyName(ModelFamily family) {
    switch (family) {
    case ModelFamily::SenseVoice:
        return QStringLiteral("SenseVoice");
    case ModelFamily::Paraformer:
        return QStringLiteral("Paraformer");
    case ModelFamily::NemoCtc:
        return QStringLiteral("NeMo CTC");
    case ModelFamily::Transducer:
        return QStringLiteral("Transducer");
    case ModelFamily::None:
        break;
    }
    return {};
}

ModelFolder modelFolderOf(const QString& path, const FolderFacts& facts) {
    ModelFolder folder;
    if (path.isEmpty())
        folder.reason = QStringLiteral("尚未选择模型文件夹。");
    else if (!facts.exists && path.contains(QChar::ReplacementCharacter))
        // A name in another encoding than the system's: it cannot be spelt back to the disk.
        folder.reason = QStringLiteral("所选模型文件夹的路径含有无法识别的字符（不是 UTF-8 编码的名称），"
                                       "无法打开。请给该文件夹改一个名称后重新选择。");
    else if (!facts.exists)
        folder.reason = QStringLiteral("所选的模型文件夹不存在。");
    else if (!facts.isFolder)
        folder.reason = QStringLiteral("所选的是一个文件，不是文件夹。");
    else if (!facts.files.contains(kTokens))
        folder.reason = unusable(QStringLiteral("缺少 tokens.txt。"));
    const QString model = modelFileName(facts.files);
    const TransducerFiles parts = transducerFileNames(facts.files);
    if (folder.reason.isEmpty() && model.isEmpty() && !parts.any())
        folder.reason = unusable(QStringLiteral("缺少 model.int8.onnx 或 model.onnx。"));
    else if (folder.reason.isEmpty() && model.isEmpty() && !parts.complete())
        folder.reason = unusable(QStringLiteral("缺少 Transducer 模型的 %1 文件。")
                                     .arg(parts.encoder.isEmpty()   ? QStringLiteral("encoder")
                                          : parts.decoder.isEmpty() ? QStringLiteral("decoder")
                                                                    : QStringLiteral("joiner")));
    if (!folder.reason.isEmpty())
        return folder;
    const QDir dir(path);
    if (model.isEmpty()) {
        if (!transducerDecoderFits(facts.metadata)) {
            folder.reason =
                unusable(QStringLiteral("%1 不是可用的 Transducer 解码器（模型信息中缺少 vocab_size 或 "
                                        "context_size）。")
                             .arg(parts.decoder));
            return folder;
        }
        folder.family = ModelFamily::Transducer;
        folder.model = dir.filePath(parts.encoder);
        folder.decoder = dir.filePath(parts.decoder);
        folder.joiner = dir.filePath(parts.joiner);
    } else {
        const ModelFamily family = familyOf(facts.metadata);
        if (family == ModelFamily::None) {
            folder.reason = unusable(
                QStringLiteral("%1 不是可用的 SenseVoice、Paraformer 或 NeMo CTC 模型（模型信息不全）。")
                    .arg(model));
            return folder;
        }
        folder.family = family;
        folder.model = dir.filePath(model);
    }
    folder.tokens = dir.filePath(kTokens);
    if (facts.files.contains(kVad)) {
        folder.vadRefused = !sileroVadFits(facts.vad);
        if (!folder.vadRefused)
            folder.vad = dir.filePath(kVad);
    }
    return folder;
}

ModelFolder inspectModelFolder(const QString& path) {
    FolderFacts facts;
    const QFileInfo info(path);
    facts.exists = !path.isEmpty() && info.exists();
    facts.isFolder = info.isDir();
    if (facts.isFolder) {
        facts.files = QDir(path).entryList(QDir::Files | QDir::Readable);
        const QString model = modelFileName(facts.files);
        const TransducerFiles parts = transducerFileNames(facts.files);
        if (!model.isEmpty())
            facts.metadata = onnxMetadata(QDir(path).filePath(model));
        else if (parts.complete())
            facts.metadata = onnxMetadata(QDir(path).filePath(parts.decoder));
        if (facts.files.contains(kVad))
            facts.vad = onnxGraphNames(QDir(path).filePath(kVad));
    }
    return modelFolderOf(path, facts);
}

QString modelFolderLine(const ModelFolder& folder) {
    if (!folder.usable())
        return folder.reason;
    QStringList files{QFileInfo(folder.model).fileName()};
    for (const QString& part : {folder.decoder, folder.joiner})
        if (!part.isEmpty())
            files << QFileInfo(part).fileName();
    const QString found =
        QStringLiteral("找到 %1 模型（%2）").arg(familyName(folder.family), files.join(QStringLiteral("、")));
    if (!folder.vad.isEmpty())
        return found + QStringLiteral("和 Silero 语音检测模型（%1），按检测到的语音切分。").arg(kVad);
    if (folder.vadRefused)
        return found + QStringLiteral("。%1 不是可用的 Silero 语音检测模型，按音量停顿切分。").arg(kVad);
    return found + QStringLiteral("。");
}
