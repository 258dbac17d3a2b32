#include "settings/settings_path.h"

namespace {
const QString kSettingsFileName = QStringLiteral("Time.ini");
}

QString settingsFileName(const QStringList& namesInFolder) {
    if (namesInFolder.contains(kSettingsFileName))
        return kSettingsFileName;
    for (const QString& name : namesInFolder) {
        if (name.compare(kSettingsFileName, Qt::CaseInsensitive) == 0)
            return name;
    }
    return kSettingsFileName;
}

QString settingsFilePath(const QString& executablePath, const QString& fileName) {
    const qsizetype cut = executablePath.lastIndexOf(QLatin1Char('/'));
    return executablePath.left(cut + 1) + fileName;
}
