#pragma once

#include "settings/step_settings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// A section of the settings file read into, and written from, a struct of stored values: one
// optional text a key (nothing when the key is missing), each key named beside its member.
template <typename Values> struct SettingKey {
    QString name;
    std::optional<QString> Values::*value;
};

// The section's keys in one reading of the file.
template <typename Values>
Values readSettingsSection(const SettingsFiles& files, const QString& section,
                           std::span<const SettingKey<Values>> keys) {
    QStringList names;
    for (const SettingKey<Values>& key : keys)
        names << key.name;
    const QList<std::optional<QString>> stored = readSettings(files, section, names);
    Values values;
    for (qsizetype i = 0; i < qsizetype(keys.size()); ++i)
        values.*(keys[i].value) = stored[i];
    return values;
}

// The values that are there, stored in one writing of the file.
template <typename Values>
void writeSettingsSection(const SettingsFiles& files, const QString& section,
                          std::span<const SettingKey<Values>> keys, const Values& values) {
    SettingValues pairs;
    for (const SettingKey<Values>& key : keys)
        if (const std::optional<QString>& value = values.*(key.value))
            pairs.append({key.name, *value});
    writeSettings(files, section, pairs);
}
