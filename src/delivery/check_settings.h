#pragma once

#include "delivery/format_check.h"

#include <QString>
#include <QStringList>

#include <optional>

struct SettingsFiles;

// The settings file's section "检查": which rules of the format check are on (every one at first).
struct CheckSettings {
    CheckRules rules = kEveryCheckRule;

    bool operator==(const CheckSettings&) const = default;
};

QString checkSection(); // "检查"
// shuohuaren, biaoji, shijian, biaodian, chongfu, fanti, tingbuqing, shuyu
QString checkRuleKey(CheckRule rule);

// What the stored values make ("1" or "0" each; a missing one is on); problems: the general
// report's text for each value that is there but wrong, which then means on.
struct CheckSettingsRead {
    CheckSettings settings;
    QStringList problems;
};
CheckSettingsRead checkSettingsOf(const QList<std::optional<QString>>& stored);

// The section by the rules of the step durations' file; "时间" is never touched. Writing throws
// std::runtime_error "Unable to write to <path>" on failure.
CheckSettingsRead readCheckSettings(const SettingsFiles& files);
void writeCheckSettings(const SettingsFiles& files, const CheckSettings& settings);
