#include "delivery/check_settings.h"

#include "settings/quoted_value.h"
#include "settings/step_settings.h"

namespace {

QStringList ruleKeys() {
    QStringList keys;
    for (int rule = 0; rule < kCheckRuleCount; ++rule)
        keys << checkRuleKey(CheckRule(rule));
    return keys;
}

} // namespace

QString checkSection() {
    return QStringLiteral("检查");
}

QString checkRuleKey(CheckRule rule) {
    switch (rule) {
    case CheckRule::SpeakerLabels:
        return QStringLiteral("shuohuaren");
    case CheckRule::Marks:
        return QStringLiteral("biaoji");
    case CheckRule::TimeMarks:
        return QStringLiteral("shijian");
    case CheckRule::Punctuation:
        return QStringLiteral("biaodian");
    case CheckRule::Doubles:
        return QStringLiteral("chongfu");
    case CheckRule::Traditional:
        return QStringLiteral("fanti");
    case CheckRule::Glossary:
        return QStringLiteral("shuyu");
    case CheckRule::UnclearMarks:
        break;
    }
    return QStringLiteral("tingbuqing");
}

CheckSettingsRead checkSettingsOf(const QList<std::optional<QString>>& stored) {
    CheckSettingsRead read;
    for (int rule = 0; rule < kCheckRuleCount && rule < stored.size(); ++rule) {
        if (!stored[rule])
            continue;
        const QString text = stored[rule]->trimmed();
        if (text == QLatin1String("1") || text == QLatin1String("0"))
            read.settings.rules[size_t(rule)] = text == QLatin1String("1");
        else
            read.problems << QStringLiteral("格式检查设置“%1”的值“%2”无效：应为 1 或 0")
                                 .arg(checkRuleKey(CheckRule(rule)), quotedValue(*stored[rule]));
    }
    return read;
}

CheckSettingsRead readCheckSettings(const SettingsFiles& files) {
    return checkSettingsOf(readSettings(files, checkSection(), ruleKeys()));
}

void writeCheckSettings(const SettingsFiles& files, const CheckSettings& settings) {
    SettingValues values;
    for (int rule = 0; rule < kCheckRuleCount; ++rule)
        values.append({checkRuleKey(CheckRule(rule)),
                       settings.rules[size_t(rule)] ? QStringLiteral("1") : QStringLiteral("0")});
    writeSettings(files, checkSection(), values);
}
