#pragma once

#include "recognition/model_folder.h"
#include "recognition/onnx_metadata.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The kinds of model the recognised draft uses, each chosen on its own in the dialog.
enum class ModelKind { None, Recogniser, VoiceDetection, Punctuation, Segmentation, Embedding };
inline constexpr ModelKind kChosenKinds[] = {ModelKind::Recogniser, ModelKind::VoiceDetection,
                                             ModelKind::Punctuation, ModelKind::Segmentation,
                                             ModelKind::Embedding};

// The kind's name as the dialog shows it.
QString kindName(ModelKind kind);

// The one model file of a folder that is not a recogniser: model.int8.onnx, else model.onnx, else
// the folder's only .onnx file; empty without one.
QString onnxFileName(const QStringList& files);

// The kind that a model file's metadata and graph tell, with every key that sherpa-onnx reads
// without a default checked first (it ends the process on a missing one): CT-Transformer
// punctuation, pyannote segmentation, WeSpeaker or 3D-Speaker embedding, Silero voice detection.
// None with the reason where a kind's own key is there but the rest is wanting, or no kind fits.
struct KindFound {
    ModelKind kind = ModelKind::None;
    QString reason;
    bool operator==(const KindFound&) const = default;
};
KindFound kindOf(const QMap<QString, QString>& metadata, const OnnxGraphNames& names);

// The languages the metadata names (SenseVoice's lang_* keys, a "language" key), in Chinese.
QStringList languagesOf(const QMap<QString, QString>& metadata);

// One folder of the models folder, as the dialog lists it.
struct InstalledModel {
    QString name;   // the folder's name
    QString folder; // its full path
    ModelKind kind = ModelKind::None;
    ModelFamily family = ModelFamily::None; // recognisers
    QString file;                           // the model file that is handed to the library
    qint64 bytes = 0;                       // on disk, every file in it
    QStringList languages;
    QString reason; // why it cannot be used; empty when it can

    bool usable() const { return kind != ModelKind::None; }
    bool operator==(const InstalledModel&) const = default;
};

// What a model folder holds, as read from the disk.
struct ModelFolderFacts {
    QStringList files; // names, the folder's own only
    qint64 bytes = 0;
    FolderFacts recogniser;          // as the recogniser's folder rule reads it
    QString onnx;                    // onnxFileName(files)
    QMap<QString, QString> metadata; // of onnx
    OnnxGraphNames names;            // of onnx
};

// The rule: a recogniser where the folder is one (tokens.txt and a family), else the kind of its
// one model file, else unusable with why.
InstalledModel installedModelOf(const QString& folder, const ModelFolderFacts& facts);
// The folder as it is on the disk now.
InstalledModel inspectInstalledModel(const QString& folder);
// Every folder of the models folder, by name; hidden ones (an install under way) left out.
QList<InstalledModel> listInstalledModels(const QString& modelsFolder);

// The file a chosen model folder hands to the library: the folder rule of the settings (the
// model file of onnxFileName); empty where the folder holds none.
QString modelFileIn(const QString& folder);

// The dialog's line for a model: its kind (and family), size, languages, or why it is unusable.
QString installedModelLine(const InstalledModel& model);
