#pragma once

#include "models/installed_models.h"
#include "recognition/recognition_settings.h"

#include <QMap>
#include <QString>

// The folders chosen in the settings, by kind (the recogniser's is the model folder).
QMap<ModelKind, QString> chosenFolders(const RecognitionSettings& settings);
// The settings with that kind's folder chosen (empty: none).
RecognitionSettings withChosen(RecognitionSettings settings, ModelKind kind, const QString& folder);

// The files that the recogniser process is handed for the models chosen besides the recogniser,
// or why a chosen one cannot be used (it was removed, or is not of its kind any more): the library
// would end the process on it, so the recognition does not start.
struct ChosenFiles {
    QString vad, punctuation, segmentation, embedding;
    QString problem;
    bool operator==(const ChosenFiles&) const = default;
};
// The rule, on each chosen folder as it was found (kinds without a choice are absent).
ChosenFiles chosenFilesOf(const QMap<ModelKind, InstalledModel>& found);
// The chosen folders as they are on the disk now.
ChosenFiles readChosenFiles(const RecognitionSettings& settings);

// After an install: each kind that has no model chosen yet takes the first installed model of
// that kind, so that a first install is followed by 开始识别 and nothing else.
RecognitionSettings withInstalledChosen(RecognitionSettings settings, const QList<InstalledModel>& installed);
// After a removal: a choice of that folder becomes none.
RecognitionSettings withoutFolder(RecognitionSettings settings, const QString& folder);
