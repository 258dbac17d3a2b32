#include "settings/step_settings.h"

#include "settings/profile_ini.h"
#include "transcripts/text_codec.h"
#include "transcripts/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString kStepSection = QStringLiteral("时间");

// The values of the keys in one reading of the file; nothing for a missing file or key.
QList<std::optional<QString>> readValues(const QString& settingsPath, const QString& section,
                                         const QStringList& keys) {
    QList<std::optional<QString>> values(keys.size());
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QByteArray content = file.readAll();
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (const auto value = readIniValue(content, toGb18030(section), toGb18030(keys[i])))
            values[i] = fromGb18030(*value);
    return values;
}

std::optional<QString> readValue(const QString& settingsPath, const QString& section, const QString& key) {
    return readValues(settingsPath, section, {key}).first();
}

} // namespace

QString readStepSetting(const QString& settingsPath, const QString& key) {
    return readValue(settingsPath, kStepSection, key).value_or(key);
}

namespace {

std::runtime_error writeFailure(const QString& path) {
    return std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString());
}

// Stores the values under their keys in the content of base (the file itself, or the one it is
// made from) and writes the result to settingsPath.
void writeSettingsFrom(const QString& base, const QString& settingsPath, const QString& section,
                       const SettingValues& values) {
    const auto failure = [&] { return writeFailure(settingsPath); };
    // The other lines are kept: a file that is there but cannot be read is not written over.
    QByteArray content;
    if (QFile existing(base); existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw failure();
        content = existing.readAll();
    }
    QByteArray updated = content;
    for (const auto& [key, value] : values)
        updated = writeIniValue(updated, toGb18030(section), toGb18030(key), toGb18030(value));

    // Written to a temporary file beside it and renamed over it: never a torn settings file.
    // Where the folder takes no new files but the settings file may be written (an installed
    // program's folder), it is written in place.
    if (!writeWholeFile(settingsPath, updated, WholeFileWrite::InPlaceWhereNeeded).isNull())
        throw failure();
}

} // namespace

void writeStepSetting(const QString& settingsPath, const QString& key, const QString& value) {
    writeSettingsFrom(settingsPath, settingsPath, kStepSection, {{key, value}});
}

QString userSettingsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrilo/Time.ini");
}

namespace {

bool programFileIsFixed(const SettingsFiles& files) {
    return QFileInfo(files.program).isFile() && !userMayWrite(files.program);
}

} // namespace

QString stepSettingsFileToRead(const SettingsFiles& files) {
    if (programFileIsFixed(files) && QFileInfo::exists(files.user))
        return files.user;
    return files.program;
}

QString readStepSetting(const SettingsFiles& files, const QString& key) {
    return readStepSetting(stepSettingsFileToRead(files), key);
}

void writeStepSetting(const SettingsFiles& files, const QString& key, const QString& value) {
    writeSetting(files, kStepSection, key, value);
}

std::optional<QString> readSetting(const SettingsFiles& files, const QString& section, const QString& key) {
    return readValue(stepSettingsFileToRead(files), section, key);
}

QList<std::optional<QString>> readSettings(const SettingsFiles& files, const QString& section,
                                           const QStringList& keys) {
    return readValues(stepSettingsFileToRead(files), section, keys);
}

void writeSetting(const SettingsFiles& files, const QString& section, const QString& key,
                  const QString& value) {
    writeSettings(files, section, {{key, value}});
}

void writeSettings(const SettingsFiles& files, const QString& section, const SettingValues& values) {
    if (!programFileIsFixed(files)) {
        writeSettingsFrom(files.program, files.program, section, values);
        return;
    }
    if (!QFileInfo::exists(files.user) && !QDir().mkpath(QFileInfo(files.user).path()))
        throw writeFailure(files.user);
    writeSettingsFrom(stepSettingsFileToRead(files), files.user, section, values);
}
