#include "models/installed_models.h"

#include "models/archive_entry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool isWhole(const QString& text, qint64* value = nullptr) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = number;
    return ok;
}

QString missingOf(const QMap<QString, QString>& metadata, const QStringList& keys) {
    QStringList missing;
    for (const QString& key : keys)
        if (!metadata.contains(key))
            missing << key;
    return missing.join(QStringLiteral("、"));
}

QString incomplete(const QString& kind, const QString& why) {
    return QStringLiteral("%1模型信息不全：%2").arg(kind, why);
}

KindFound punctuationOf(const QMap<QString, QString>& metadata) {
    const QString kind = kindName(ModelKind::Punctuation);
    const QString missing = missingOf(metadata, {"tokens", "vocab_size", "punctuations", "unk_symbol"});
    if (!missing.isEmpty())
        return {ModelKind::None, incomplete(kind, QStringLiteral("缺少 %1。").arg(missing))};
    const QStringList tokens = metadata["tokens"].split('|');
    qint64 vocabulary = 0;
    if (!isWhole(metadata["vocab_size"], &vocabulary) || vocabulary != tokens.size())
        return {ModelKind::None, incomplete(kind, QStringLiteral("vocab_size 与 tokens 的个数不符。"))};
    const QStringList marks = metadata["punctuations"].split('|');
    for (const QString mark : {"。", "，", "？", "、", "_"})
        if (!marks.contains(mark))
            return {ModelKind::None, incomplete(kind, QStringLiteral("punctuations 中缺少“%1”。").arg(mark))};
    if (!tokens.contains(metadata["unk_symbol"]))
        return {ModelKind::None, incomplete(kind, QStringLiteral("unk_symbol 不在 tokens 中。"))};
    return {ModelKind::Punctuation, {}};
}

KindFound segmentationOf(const QMap<QString, QString>& metadata) {
    const QString kind = kindName(ModelKind::Segmentation);
    const QStringList keys{
        "sample_rate",  "window_size",          "receptive_field_size", "receptive_field_shift",
        "num_speakers", "powerset_max_classes", "num_classes"};
    const QString missing = missingOf(metadata, keys);
    if (!missing.isEmpty())
        return {ModelKind::None, incomplete(kind, QStringLiteral("缺少 %1。").arg(missing))};
    for (const QString& key : keys)
        if (!isWhole(metadata[key]))
            return {ModelKind::None, incomplete(kind, QStringLiteral("%1 不是整数。").arg(key))};
    // pyannote's powerset of at most two speakers at once: silence, each one, each pair.
    const qint64 speakers = metadata["num_speakers"].trimmed().toLongLong();
    const qint64 classes = metadata["num_classes"].trimmed().toLongLong();
    if (speakers < 1 || speakers > 64 || classes != 1 + speakers + speakers * (speakers - 1) / 2)
        return {ModelKind::None, incomplete(kind, QStringLiteral("num_classes 与 num_speakers 不符。"))};
    return {ModelKind::Segmentation, {}};
}

KindFound embeddingOf(const QMap<QString, QString>& metadata) {
    const QString kind = kindName(ModelKind::Embedding);
    const QString framework = metadata["framework"];
    if (framework != QLatin1String("wespeaker") && framework != QLatin1String("3d-speaker"))
        return {
            ModelKind::None,
            QStringLiteral("%1不是 WeSpeaker 或 3D-Speaker 模型（framework 为“%2”）。").arg(kind, framework)};
    const QString missing =
        missingOf(metadata, {"output_dim", "sample_rate", "normalize_samples", "language"});
    if (!missing.isEmpty())
        return {ModelKind::None, incomplete(kind, QStringLiteral("缺少 %1。").arg(missing))};
    if (metadata.contains("feature_normalize_type") && !metadata["feature_normalize_type"].isEmpty() &&
        metadata["feature_normalize_type"] != QLatin1String("global-mean"))
        return {ModelKind::None, incomplete(kind, QStringLiteral("不支持的 feature_normalize_type。"))};
    return {ModelKind::Embedding, {}};
}

qint64 bytesUnder(const QString& folder) {
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

} // namespace

QString kindName(ModelKind kind) {
    switch (kind) {
    case ModelKind::Recogniser:
        return QStringLiteral("识别");
    case ModelKind::VoiceDetection:
        return QStringLiteral("语音检测");
    case ModelKind::Punctuation:
        return QStringLiteral("标点");
    case ModelKind::Segmentation:
        return QStringLiteral("说话人分段");
    case ModelKind::Embedding:
        return QStringLiteral("声纹");
    case ModelKind::None:
        break;
    }
    return QStringLiteral("不可用");
}

QString onnxFileName(const QStringList& files) {
    const QString named = modelFileName(files);
    if (!named.isEmpty())
        return named;
    QStringList models;
    for (const QString& file : files)
        if (file.endsWith(QLatin1String(".onnx"), Qt::CaseInsensitive))
            models << file;
    return models.size() == 1 ? models.first() : QString();
}

KindFound kindOf(const QMap<QString, QString>& metadata, const OnnxGraphNames& names) {
    if (metadata.contains("punctuations"))
        return punctuationOf(metadata);
    if (metadata.contains("num_classes") || metadata.contains("powerset_max_classes"))
        return segmentationOf(metadata);
    if (metadata.contains("framework"))
        return embeddingOf(metadata);
    if (sileroVadFits(names))
        return {ModelKind::VoiceDetection, {}};
    return {ModelKind::None, QStringLiteral("不是可用的识别、语音检测、标点、说话人分段或声纹模型。")};
}

QStringList languagesOf(const QMap<QString, QString>& metadata) {
    // Chinese first: the typists' own.
    static const QList<QPair<QString, QString>> kNames{
        {"zh", "中文"},       {"yue", "粤语"},     {"en", "英语"},        {"ja", "日语"},
        {"ko", "韩语"},       {"chinese", "中文"}, {"cantonese", "粤语"}, {"english", "英语"},
        {"japanese", "日语"}, {"korean", "韩语"},
    };
    QStringList languages;
    for (const auto& [code, name] : kNames)
        if (metadata.contains(QStringLiteral("lang_") + code))
            languages << name;
    if (metadata.contains("language"))
        for (const QString& code :
             metadata["language"].split(QRegularExpression(QStringLiteral("[,|+ ]+")), Qt::SkipEmptyParts)) {
            QString named = code;
            for (const auto& [key, name] : kNames)
                if (key == code.toLower())
                    named = name;
            languages << named;
        }
    languages.removeDuplicates();
    return languages;
}

InstalledModel installedModelOf(const QString& folder, const ModelFolderFacts& facts) {
    InstalledModel model;
    model.folder = folder;
    model.name = QFileInfo(folder).fileName();
    model.bytes = facts.bytes;
    const ModelFolder recogniser = modelFolderOf(folder, facts.recogniser);
    if (recogniser.usable()) {
        model.kind = ModelKind::Recogniser;
        model.family = recogniser.family;
        model.file = recogniser.model;
        model.languages = languagesOf(facts.recogniser.metadata);
        return model;
    }
    if (facts.onnx.isEmpty()) {
        model.reason = facts.files.contains(QStringLiteral("tokens.txt"))
                           ? recogniser.reason
                           : QStringLiteral("文件夹中没有模型文件（.onnx）。");
        return model;
    }
    const KindFound found = kindOf(facts.metadata, facts.names);
    if (found.kind == ModelKind::None) {
        // A folder with tokens.txt is meant for a recogniser: why it is none says more.
        model.reason = facts.files.contains(QStringLiteral("tokens.txt")) ? recogniser.reason : found.reason;
        return model;
    }
    model.kind = found.kind;
    model.file = QDir(folder).filePath(facts.onnx);
    model.languages = languagesOf(facts.metadata);
    return model;
}

InstalledModel inspectInstalledModel(const QString& folder) {
    ModelFolderFacts facts;
    const QDir dir(folder);
    facts.files = dir.entryList(QDir::Files | QDir::Readable);
    facts.bytes = bytesUnder(folder);
    facts.recogniser.exists = true;
    facts.recogniser.isFolder = true;
    facts.recogniser.files = facts.files;
    const QString recogniserModel = modelFileName(facts.files);
    if (!recogniserModel.isEmpty() && facts.files.contains(QStringLiteral("tokens.txt")))
        facts.recogniser.metadata = onnxMetadata(dir.filePath(recogniserModel));
    facts.onnx = onnxFileName(facts.files);
    if (!facts.onnx.isEmpty()) {
        facts.metadata = onnxMetadata(dir.filePath(facts.onnx));
        facts.names = onnxGraphNames(dir.filePath(facts.onnx));
    }
    return installedModelOf(folder, facts);
}

QList<InstalledModel> listInstalledModels(const QString& modelsFolder) {
    QList<InstalledModel> models;
    const QDir dir(modelsFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        models << inspectInstalledModel(dir.filePath(name));
    return models;
}

QString modelFileIn(const QString& folder) {
    const QString file = onnxFileName(QDir(folder).entryList(QDir::Files | QDir::Readable));
    return file.isEmpty() ? QString() : QDir(folder).filePath(file);
}

QString installedModelLine(const InstalledModel& model) {
    if (!model.usable())
        return model.reason;
    QString kind = kindName(model.kind) + QStringLiteral("模型");
    if (model.family != ModelFamily::None)
        kind += QStringLiteral("（%1）").arg(familyName(model.family));
    QStringList parts{kind, sizeText(model.bytes)};
    if (!model.languages.isEmpty())
        parts << model.languages.join(QStringLiteral("、"));
    return parts.join(QStringLiteral("，"));
}
