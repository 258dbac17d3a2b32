#pragma once

#include <QString>

// The step durations in the settings file, section "时间". Every call opens the file by its
// path afresh: nothing is cached, so a change saved a moment ago applies at once.

// The value stored under key, or the key's own name when the file, the section or the key is
// missing. Never fails.
QString readStepSetting(const QString& settingsPath, const QString& key);

// Stores value under key, replacing the file whole or not at all. Throws std::runtime_error
// "Unable to write to <path>" when the file cannot be written.
void writeStepSetting(const QString& settingsPath, const QString& key, const QString& value);
