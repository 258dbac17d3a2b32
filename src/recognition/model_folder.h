#pragma once

#include "recognition/onnx_metadata.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The families of recognition models that the program runs, each as sherpa-onnx's published
// models ship them: one model file (model.int8.onnx preferred over model.onnx) and tokens.txt; a
// transducer three (encoder, decoder and joiner) and tokens.txt.
enum class ModelFamily { None, SenseVoice, Paraformer, NemoCtc, Transducer };

// What a model folder holds: the family and its files, or the reason it cannot be used.
struct ModelFolder {
    ModelFamily family = ModelFamily::None;
    QString model;   // full path of the model file (a transducer's encoder)
    QString decoder; // a transducer's decoder and joiner; empty for the other families
    QString joiner;
    QString tokens;          // full path of tokens.txt
    QString vad;             // full path of silero_vad.onnx, empty without a usable one
    bool vadRefused = false; // a silero_vad.onnx is there, but not one that can be run
    QString reason;          // why the folder cannot be used; empty when it can

    bool usable() const { return family != ModelFamily::None; }
    bool operator==(const ModelFolder&) const = default;
};

// The model file among a folder's file names: model.int8.onnx, else model.onnx; empty without.
QString modelFileName(const QStringList& files);

// A transducer's files among a folder's names (encoder*.onnx, decoder*.onnx, joiner*.onnx): for
// each part the int8 one (*.int8.onnx) where there is one, else the first by name; empty where a
// part is missing.
struct TransducerFiles {
    QString encoder, decoder, joiner;
    bool complete() const { return !encoder.isEmpty() && !decoder.isEmpty() && !joiner.isEmpty(); }
    bool any() const { return !encoder.isEmpty() || !decoder.isEmpty() || !joiner.isEmpty(); }
};
TransducerFiles transducerFileNames(const QStringList& files);

// Whether a transducer's decoder carries the keys the library reads of it without a default (it
// ends the process on a missing one): vocab_size and context_size, whole numbers.
bool transducerDecoderFits(const QMap<QString, QString>& decoderMetadata);

// The family whose every required key the model's metadata holds (SenseVoice: its language and
// text-norm ids among them; Paraformer: its LFR window and feature statistics; NeMo CTC: its
// subsampling factor and feature normalisation); None otherwise, whatever the folder is called.
ModelFamily familyOf(const QMap<QString, QString>& metadata);

// Whether a model with these inputs and outputs is one that sherpa-onnx runs as Silero's voice
// activity detection: version 4 (input, sr, h, c → output, hn, cn) or 5 (input, state, sr →
// output, stateN). The library ends the whole program on any other, so nothing else goes to it.
bool sileroVadFits(const OnnxGraphNames& names);

// The family's name as the dialog shows it.
QString familyName(ModelFamily family);

// The folder's files (names only) and the chosen model's metadata, as a folder was found.
struct FolderFacts {
    bool exists = false;
    bool isFolder = false;
    QStringList files;
    QMap<QString, QString> metadata; // a transducer's: its decoder's
    OnnxGraphNames vad;              // of silero_vad.onnx, where the folder holds one
};

// The rule: the family and files, or the reason in the words the dialog shows.
ModelFolder modelFolderOf(const QString& path, const FolderFacts& facts);

// The folder as it is on the disk now.
ModelFolder inspectModelFolder(const QString& path);

// The line under the folder: which family was found (and whether the voice activity detection
// cuts the sound, or the pause rule), or why the folder cannot be used.
QString modelFolderLine(const ModelFolder& folder);
