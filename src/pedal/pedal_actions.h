#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What a pedal does, and the typist's choices for it and for the automatic rewind, kept in the
// settings file's section "听打".

enum class PedalAction { HoldToPlay, PlayPause, StepBack, StepForward, SpeedUp, SpeedDown, None };

enum class Pedal { Left = 0, Middle = 1, Right = 2 };
inline constexpr int kPedalCount = 3;

// The action's short code in the settings file ("hold", "toggle", "back", "forward", "faster",
// "slower", "none") and its name in the dialog ("按住播放，松开暂停" ...).
QString pedalActionCode(PedalAction action);
QString pedalActionName(PedalAction action);
// Every action, in the order the dialog lists them.
const std::array<PedalAction, 7>& pedalActions();
std::optional<PedalAction> pedalActionOfCode(const QString& code);

struct ListeningSettings {
    int rewindSeconds = 0; // 0 to 10
    std::array<PedalAction, kPedalCount> pedals{PedalAction::StepBack, PedalAction::HoldToPlay,
                                                PedalAction::StepForward};
};

inline constexpr int kLargestRewind = 10;

// The settings file's section and keys.
QString listeningSection();
QString rewindKey();
QString pedalKey(Pedal pedal);

// What the stored values make (a missing value means its default); problems: the general
// report's text for each value that is there but wrong, which then also means its default.
struct ReadSettings {
    ListeningSettings settings;
    QStringList problems;
};
ReadSettings listeningSettingsOf(const std::optional<QString>& rewind,
                                 const std::array<std::optional<QString>, kPedalCount>& pedals);

struct SettingsFiles;

// The section "听打" of the settings files, by the rules of the step durations; "时间" is never
// touched. Writing throws std::runtime_error "Unable to write to <path>" on failure.
ReadSettings readListeningSettings(const SettingsFiles& files);
void writeListeningSettings(const SettingsFiles& files, const ListeningSettings& settings);
