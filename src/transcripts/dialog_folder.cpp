/*
 * Picks and keeps the file dialogs' start folder: the last folder is read from and written to an
 * INI file through QSettings, and dialogStartFolder() falls back through its candidates in order.
 */
#include "transcripts/dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kLastFolderKey = QStringLiteral("dialogs/lastFolder");

} // namespace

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

QString lastDialogFolder(const QString& settingsPath) {
    const QSettings stored(settingsPath, QSettings::IniFormat);
    // A remembered folder that has since been removed fails the isDir test and gives way to the
    // documents folder, then home.
    return dialogStartFolder({stored.value(kLastFolderKey).toString(),
                              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                              QDir::homePath()});
}

void rememberDialogFolder(const QString& settingsPath, const QString& folder) {
    QSettings stored(settingsPath, QSettings::IniFormat);
    // QSettings writes when stored goes out of scope; no failure reaches the caller.
    stored.setValue(kLastFolderKey, folder);
}
