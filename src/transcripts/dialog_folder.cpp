#include "transcripts/dialog_folder.h"

#include <QFileInfo>
#include <QStandardPaths>

QString dialogStartFolder(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

QString dialogFolderSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrilo/folders.ini");
}
