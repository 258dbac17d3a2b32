#include "recognition/model_folder.h"

#include "recognition/onnx_metadata.h"

#include <QDir>
#include <QFileInfo>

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

ModelFamily familyOf(const QMap<QString, QString>& metadata, const QString& folderName) {
    if (metadata.contains(QStringLiteral("with_itn")) || metadata.contains(QStringLiteral("lang_zh")))
        return ModelFamily::SenseVoice;
    if (metadata.contains(QStringLiteral("lfr_window_size")) && metadata.contains(QStringLiteral("neg_mean")))
        return ModelFamily::Paraformer;
    if (metadata.contains(QStringLiteral("subsampling_factor")) &&
        metadata.contains(QStringLiteral("normalize_type")))
        return ModelFamily::NemoCtc;
    const QString name = folderName.toLower();
    if (name.contains(QStringLiteral("sense-voice")) || name.contains(QStringLiteral("sensevoice")))
        return ModelFamily::SenseVoice;
    if (name.contains(QStringLiteral("paraformer")))
        return ModelFamily::Paraformer;
    if (name.contains(QStringLiteral("nemo")))
        return ModelFamily::NemoCtc;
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
    case ModelFamily::None:
        break;
    }
    return {};
}

ModelFolder modelFolderOf(const QString& path, const FolderFacts& facts) {
    ModelFolder folder;
    if (path.isEmpty())
        folder.reason = QStringLiteral("尚未选择模型文件夹。");
    else if (!facts.exists)
        folder.reason = QStringLiteral("所选的模型文件夹不存在。");
    else if (!facts.isFolder)
        folder.reason = QStringLiteral("所选的是一个文件，不是文件夹。");
    else if (!facts.files.contains(kTokens))
        folder.reason = unusable(QStringLiteral("缺少 tokens.txt。"));
    else if (modelFileName(facts.files).isEmpty())
        folder.reason = unusable(QStringLiteral("缺少 model.int8.onnx 或 model.onnx。"));
    if (!folder.reason.isEmpty())
        return folder;
    const QString model = modelFileName(facts.files);
    const ModelFamily family = familyOf(facts.metadata, QFileInfo(path).fileName());
    if (family == ModelFamily::None) {
        folder.reason = unusable(QStringLiteral("无法判断 %1 是哪一种模型。").arg(model));
        return folder;
    }
    const QDir dir(path);
    folder.family = family;
    folder.model = dir.filePath(model);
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
        if (!model.isEmpty())
            facts.metadata = onnxMetadata(QDir(path).filePath(model));
        if (facts.files.contains(kVad))
            facts.vad = onnxGraphNames(QDir(path).filePath(kVad));
    }
    return modelFolderOf(path, facts);
}

QString modelFolderLine(const ModelFolder& folder) {
    if (!folder.usable())
        return folder.reason;
    const QString found = QStringLiteral("找到 %1 模型（%2）")
                              .arg(familyName(folder.family), QFileInfo(folder.model).fileName());
    if (!folder.vad.isEmpty())
        return found + QStringLiteral("和 Silero 语音检测模型（%1），按检测到的语音切分。").arg(kVad);
    if (folder.vadRefused)
        return found + QStringLiteral("。%1 不是可用的 Silero 语音检测模型，按音量停顿切分。").arg(kVad);
    return found + QStringLiteral("。");
}
