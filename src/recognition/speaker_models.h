#pragma once

#include <QMap>
#include <QString>

// The speaker models that sherpa-onnx's offline diarization runs: a segmentation model of
// pyannote's kind and a speaker embedding model of WeSpeaker's or 3D-Speaker's. The library ends
// the whole process on a metadata key it misses or a value it cannot use, so each model's metadata
// is checked here first, key by key, against what the library reads of it.

// The powerset classes of a pyannote segmentation model for so many speakers, at most
// `maxClasses` (1 or 2) of them speaking at once: nobody, each alone, each pair.
int powersetClasses(int speakers, int maxClasses);

// Why a segmentation model with this metadata cannot be run, in the words the dialog shows
// (`fileName` names it); empty when it can.
QString segmentationProblem(const QString& fileName, const QMap<QString, QString>& metadata);

// The same for a speaker embedding model.
QString embeddingProblem(const QString& fileName, const QMap<QString, QString>& metadata);
