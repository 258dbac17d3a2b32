#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The step durations in the settings file, section "时间". Every call opens the file by its
// path afresh: nothing is cached, so a change saved a moment ago applies at once.

// The value stored under key, or the key's own name when the file, the section or the key is
// missing. Never fails.
QString readStepSetting(const QString& settingsPath, const QString& key);

// Stores value under key, replacing the file whole or not at all. Throws std::runtime_error
// "Unable to write to <path>" when the file cannot be written.
void writeStepSetting(const QString& settingsPath, const QString& key, const QString& value);

// The settings files of a program: the one in the program's folder, which the start-up check
// looks for, and the user's own copy.
struct SettingsFiles {
    QString program;
    QString user;
};

// The user's own copy: "tavrilo/Time.ini" in the user's configuration folder (~/.config).
QString userSettingsFilePath();

// Whether the user may write the file (its folder is not asked).
bool userMayWrite(const QString& path);

// The file that holds the step durations for this user: the program folder's file, unless it
// exists and the user may not write it (a program installed for every user), in which case the
// user's own copy once that exists.
QString stepSettingsFileToRead(const SettingsFiles& files);

// Reads key from the file that holds the step durations, like readStepSetting.
QString readStepSetting(const SettingsFiles& files, const QString& key);

// Stores value under key like writeStepSetting, into the program folder's file unless the user
// may not write it: then into the user's own copy, which the first write makes from the program
// folder's file, keeping its bytes and lines.
void writeStepSetting(const SettingsFiles& files, const QString& key, const QString& value);

// Any other section of the same files, by the same rules: nothing when the value is missing.
std::optional<QString> readSetting(const SettingsFiles& files, const QString& section, const QString& key);
void writeSetting(const SettingsFiles& files, const QString& section, const QString& key,
                  const QString& value);

// Several keys of one section in one reading of the file, in the order of keys; and several
// values stored by one writing of it, whole or not at all.
using SettingValues = QList<std::pair<QString, QString>>;
QList<std::optional<QString>> readSettings(const SettingsFiles& files, const QString& section,
                                           const QStringList& keys);
void writeSettings(const SettingsFiles& files, const QString& section, const SettingValues& values);
