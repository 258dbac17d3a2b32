#include "pedal/pedal_actions.h"

#include "playback/whole_number.h"
#include "settings/quoted_value.h"
#include "settings/step_settings.h"

namespace {

struct ActionText {
    PedalAction action;
    const char* code;
    const char16_t* name;
};

constexpr ActionText kActionTexts[] = {
    {PedalAction::HoldToPlay, "hold", u"按住播放，松开暂停"},
    {PedalAction::PlayPause, "toggle", u"播放/暂停"},
    {PedalAction::StepBack, "back", u"后退"},
    {PedalAction::StepForward, "forward", u"前进"},
    {PedalAction::SpeedUp, "faster", u"加速"},
    {PedalAction::SpeedDown, "slower", u"减速"},
    {PedalAction::None, "none", u"无"},
};

const ActionText& textOf(PedalAction action) {
    for (const ActionText& text : kActionTexts)
        if (text.action == action)
            return text;
    return kActionTexts[6];
}

} // namespace

QString pedalActionCode(PedalAction action) {
    return QString::fromLatin1(textOf(action).code);
}

QString pedalActionName(PedalAction action) {
    return QString::fromUtf16(textOf(action).name);
}

const std::array<PedalAction, 7>& pedalActions() {
    static const std::array<PedalAction, 7> all{
        PedalAction::HoldToPlay, PedalAction::PlayPause, PedalAction::StepBack, PedalAction::StepForward,
        PedalAction::SpeedUp,    PedalAction::SpeedDown, PedalAction::None};
    return all;
}

std::optional<PedalAction> pedalActionOfCode(const QString& code) {
    for (const ActionText& text : kActionTexts)
        if (code.trimmed().compare(QLatin1String(text.code), Qt::CaseInsensitive) == 0)
            return text.action;
    return std::nullopt;
}

QString listeningSection() {
    return QStringLiteral("听打");
}

QString rewindKey() {
    return QStringLiteral("zidonghuitui");
}

QString pedalKey(Pedal pedal) {
    switch (pedal) {
    case Pedal::Left:
        return QStringLiteral("taban_zuo");
    case Pedal::Middle:
        return QStringLiteral("taban_zhong");
    case Pedal::Right:
        return QStringLiteral("taban_you");
    }
    return {};
}

ReadSettings listeningSettingsOf(const std::optional<QString>& rewind,
                                 const std::array<std::optional<QString>, kPedalCount>& pedals) {
    ReadSettings read;
    if (rewind) {
        const auto seconds = wholeNumber(*rewind);
        if (!seconds)
            read.problems << notAWholeNumberText(quotedValue(*rewind));
        else if (*seconds < 0 || *seconds > kLargestRewind)
            read.problems << QStringLiteral("自动回退的秒数“%1”不在 0 到 %2 之间")
                                 .arg(quotedValue(*rewind))
                                 .arg(kLargestRewind);
        else
            read.settings.rewindSeconds = int(*seconds);
    }
    for (int i = 0; i < kPedalCount; ++i) {
        if (!pedals[i])
            continue;
        if (const auto action = pedalActionOfCode(*pedals[i]))
            read.settings.pedals[i] = *action;
        else
            read.problems << QStringLiteral("脚踏板的动作“%1”无效").arg(quotedValue(*pedals[i]));
    }
    return read;
}

ReadSettings readListeningSettings(const SettingsFiles& files) {
    const QList<std::optional<QString>> stored =
        readSettings(files, listeningSection(),
                     {rewindKey(), pedalKey(Pedal::Left), pedalKey(Pedal::Middle), pedalKey(Pedal::Right)});
    return listeningSettingsOf(stored[0], {stored[1], stored[2], stored[3]});
}

void writeListeningSettings(const SettingsFiles& files, const ListeningSettings& settings) {
    SettingValues values{{rewindKey(), QString::number(settings.rewindSeconds)}};
    for (int i = 0; i < kPedalCount; ++i)
        values.append({pedalKey(Pedal(i)), pedalActionCode(settings.pedals[i])});
    writeSettings(files, listeningSection(), values);
}
