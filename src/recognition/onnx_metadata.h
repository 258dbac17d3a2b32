#pragma once

#include <QIODevice>
#include <QMap>
#include <QString>
#include <QStringList>

// The metadata an ONNX model carries (ModelProto's metadata_props: key and value texts), read
// from the file's top-level fields without loading the graph: large fields are skipped by seeking.
// Empty where the file is not an ONNX model or carries none.
QMap<QString, QString> onnxMetadata(QIODevice& file);
QMap<QString, QString> onnxMetadata(const QString& path);

// The names of a model's graph inputs (weights stored in the graph left out) and outputs, in their
// order, read the same way: the weights are skipped by seeking. Empty where the file is no model.
struct OnnxGraphNames {
    QStringList inputs;
    QStringList outputs;
    bool operator==(const OnnxGraphNames&) const = default;
};
OnnxGraphNames onnxGraphNames(QIODevice& file);
OnnxGraphNames onnxGraphNames(const QString& path);
