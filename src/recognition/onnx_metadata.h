#pragma once

#include <QIODevice>
#include <QMap>
#include <QString>

// The metadata an ONNX model carries (ModelProto's metadata_props: key and value texts), read
// from the file's top-level fields without loading the graph: large fields are skipped by seeking.
// Empty where the file is not an ONNX model or carries none.
QMap<QString, QString> onnxMetadata(QIODevice& file);
QMap<QString, QString> onnxMetadata(const QString& path);
