#pragma once

#include "tools/phrases.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The typist's choices for the time-savers: the phrases of Ctrl+1 … Ctrl+9 in the settings
// file's section "快捷短语", the rest beside the automatic rewind in "听打".
struct ToolSettings {
    QStringList phrases{QStringLiteral("问："), QStringLiteral("答："), {}, {}, {}, {}, {}, {}, {}};
    QString unclearWord = QStringLiteral("听不清");
    int loopSeconds = 5;
    double slowSpeed = 0.6;
    bool paragraphMarks = false;
    int paragraphMarkLead = 2;
    bool typingPause = false;
    int resumeDelayMs = 1000;
    int periodicMarkMinutes = 0; // 0: none
    int typingLagSeconds = 2;    // how far a typed character's time lies behind the voice
    int followMode = 1;          // FollowMode: 0 nothing, 1 the draft's characters, 2 every timed one

    bool operator==(const ToolSettings&) const = default;
};

inline constexpr int kShortestLoop = 2;
inline constexpr int kLongestLoop = 30;
inline constexpr int kLargestMarkLead = 10;
inline constexpr int kLargestTypingLag = 10;
inline constexpr int kLargestFollowMode = 2;

QString phrasesSection();     // "快捷短语"
QString phraseKey(int index); // "ctrl1" … "ctrl9", index 0 … 8
QString unclearWordKey();     // "tingbuqing"
QString loopSecondsKey();     // "chongting"
QString slowSpeedKey();       // "mansu"
QString paragraphMarksKey();  // "huanhangbiaoshi"
QString markLeadKey();        // "biaoshitiqian"
QString typingPauseKey();     // "dazizanting"
QString resumeDelayKey();     // "huifuyanchi"
QString periodicMarksKey();   // "dingshibiaoshi"
QString typingLagKey();       // "zhuizongyanchi"
QString followModeKey();      // "gensui"

// The values as stored, one for each key; a missing one means its default.
struct StoredToolValues {
    std::array<std::optional<QString>, kPhraseCount> phrases;
    std::optional<QString> unclearWord, loopSeconds, slowSpeed, paragraphMarks, markLead, typingPause,
        resumeDelay, periodicMarks, typingLag, followMode;
};

// What the stored values make; problems: the general report's text for each value that is there
// but wrong, which then also means its default.
struct ToolSettingsRead {
    ToolSettings settings;
    QStringList problems;
};
ToolSettingsRead toolSettingsOf(const StoredToolValues& values);
// The values to store for the settings.
StoredToolValues storedValuesOf(const ToolSettings& settings);

// The slow speed as the speed field shows it: one decimal.
QString speedText(double speed);

struct SettingsFiles;

// The sections of the settings files, by the rules of the step durations; "时间" is never
// touched. Writing throws std::runtime_error "Unable to write to <path>" on failure.
ToolSettingsRead readToolSettings(const SettingsFiles& files);
void writeToolSettings(const SettingsFiles& files, const ToolSettings& settings);
