#pragma once

#include "models/archive_entry.h"
#include "models/installed_models.h"

#include <QList>
#include <QString>

#include <functional>

// The name of a model folder made from an archive or file name: its extensions (.tar.bz2,
// .tar.gz, .tgz, .tar.xz, .zip, .onnx) cut off, leading dots too (a hidden folder is an install
// under way); empty where nothing is left.
QString modelNameOf(const QString& fileName);

struct InstallOutcome {
    QList<InstalledModel> installed; // each model put in place, one folder each
    QString failure;                 // why nothing was installed
    bool cancelled = false;
};

// Installs what the typist chose — an archive as published, a bare .onnx file, or an unpacked
// folder — into modelsFolder: unpacked or copied into a hidden folder beside the models, then each
// model found renamed into place under its own name (the archive's top folder, else the file's
// name), an installed one of that name replaced only then. A failure or a cancel leaves the models
// folder as it was. An archive that holds several model folders installs each of them.
// `progress` hears the bytes read of the source's size, and cancels by answering false.
InstallOutcome installModels(const QString& source, const QString& modelsFolder, const ArchiveLimits& limits,
                             const std::function<bool(qint64 done, qint64 total)>& progress = {});
