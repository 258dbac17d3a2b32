#pragma once

#include <QByteArray>
#include <QString>

// A file's path for the libraries that open files with narrow-character calls (OpenCC, sherpa-onnx):
// the system's own encoding; on Windows, where its code page cannot hold the name (a Chinese user
// name on an English system, say), the path's short form, which is plain ASCII, where the disk
// keeps one.
QByteArray narrowPath(const QString& path);
