#include "models/chosen_models.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString* folderOf(RecognitionSettings& settings, ModelKind kind) {
    switch (kind) {
    case ModelKind::Recogniser:
        return &settings.modelFolder;
    case ModelKind::VoiceDetection:
        return &settings.vadModel;
    case ModelKind::Punctuation:
        return &settings.punctuationModel;
    case ModelKind::Segmentation:
        return &settings.segmentationModel;
    case ModelKind::Embedding:
        return &settings.embeddingModel;
    case ModelKind::None:
        break;
    }
    return nullptr;
}

bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

QMap<ModelKind, QString> chosenFolders(const RecognitionSettings& settings) {
    QMap<ModelKind, QString> chosen;
    RecognitionSettings copy = settings;
    for (const ModelKind kind : kChosenKinds)
        chosen.insert(kind, *folderOf(copy, kind));
    return chosen;
}

RecognitionSettings withChosen(RecognitionSettings settings, ModelKind kind, const QString& folder) {
    if (QString* chosen = folderOf(settings, kind))
        *chosen = folder;
    return settings;
}

ChosenFiles chosenFilesOf(const QMap<ModelKind, InstalledModel>& found) {
    ChosenFiles files;
    for (auto model = found.begin(); model != found.end(); ++model) {
        if (model.value().kind != model.key()) {
            const QString why = model.value().usable()
                                    ? QStringLiteral("它是%1模型。").arg(kindName(model.value().kind))
                                    : model.value().reason;
            files.problem = QStringLiteral("所选的%1模型“%2”不可用：%3请在“语音识别草稿”中重新选择。")
                                .arg(kindName(model.key()), model.value().folder, why);
            return files;
        }
        switch (model.key()) {
        case ModelKind::VoiceDetection:
            files.vad = model.value().file;
            break;
        case ModelKind::Punctuation:
            files.punctuation = model.value().file;
            break;
        case ModelKind::Segmentation:
            files.segmentation = model.value().file;
            break;
        case ModelKind::Embedding:
            files.embedding = model.value().file;
            break;
        case ModelKind::Recogniser:
        case ModelKind::None:
            break;
        }
    }
    return files;
}

ChosenFiles readChosenFiles(const RecognitionSettings& settings) {
    QMap<ModelKind, InstalledModel> found;
    const QMap<ModelKind, QString> chosen = chosenFolders(settings);
    for (auto folder = chosen.begin(); folder != chosen.end(); ++folder) {
        if (folder.key() == ModelKind::Recogniser || folder.value().isEmpty())
            continue;
        InstalledModel model;
        model.folder = folder.value();
        if (QFileInfo(folder.value()).isDir())
            model = inspectInstalledModel(folder.value());
        else
            model.reason = QStringLiteral("文件夹不存在。");
        found.insert(folder.key(), model);
    }
    return chosenFilesOf(found);
}

RecognitionSettings withInstalledChosen(RecognitionSettings settings,
                                        const QList<InstalledModel>& installed) {
    for (const InstalledModel& model : installed) {
        QString* chosen = folderOf(settings, model.kind);
        if (chosen && chosen->isEmpty())
            *chosen = model.folder;
    }
    return settings;
}

RecognitionSettings withoutFolder(RecognitionSettings settings, const QString& folder) {
    for (const ModelKind kind : kChosenKinds) {
        QString* chosen = folderOf(settings, kind);
        if (sameFolder(*chosen, folder))
            chosen->clear();
    }
    return settings;
}
