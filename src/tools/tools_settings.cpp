#include "tools/tools_settings.h"

#include "playback/whole_number.h"
#include "settings/quoted_value.h"
#include "settings/settings_section.h"
#include "tools/time_mark_rules.h"
#include "tools/typing_pause.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSlowest = 0.1;
constexpr double kFastest = 2.0;

// 0 or 1, or the problem with it.
std::optional<bool> flag(const QString& text, const QString& what, QStringList& problems) {
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("0") || trimmed == QLatin1String("1"))
        return trimmed == QLatin1String("1");
    problems << QStringLiteral("%1的设置“%2”无效：应为 0 或 1").arg(what, quotedValue(text));
    return std::nullopt;
}

// A word that stands between the brackets of a mark: no blank, no bracket.
bool isMarkWord(const QString& word) {
    if (word.isEmpty() || word.size() > 20)
        return false;
    for (const QChar character : word)
        if (character.isSpace() || character == QLatin1Char('[') || character == QLatin1Char(']'))
            return false;
    return true;
}

} // namespace

QString phrasesSection() {
    return QStringLiteral("快捷短语");
}
QString phraseKey(int index) {
    return QStringLiteral("ctrl%1").arg(index + 1);
}
QString unclearWordKey() {
    return QStringLiteral("tingbuqing");
}
QString loopSecondsKey() {
    return QStringLiteral("chongting");
}
QString slowSpeedKey() {
    return QStringLiteral("mansu");
}
QString paragraphMarksKey() {
    return QStringLiteral("huanhangbiaoshi");
}
QString markLeadKey() {
    return QStringLiteral("biaoshitiqian");
}
QString typingPauseKey() {
    return QStringLiteral("dazizanting");
}
QString resumeDelayKey() {
    return QStringLiteral("huifuyanchi");
}
QString periodicMarksKey() {
    return QStringLiteral("dingshibiaoshi");
}
QString typingLagKey() {
    return QStringLiteral("zhuizongyanchi");
}
QString followModeKey() {
    return QStringLiteral("gensui");
}

QString speedText(double speed) {
    return QString::number(speed, 'f', 1);
}

ToolSettingsRead toolSettingsOf(const StoredToolValues& values) {
    ToolSettingsRead read;
    ToolSettings& settings = read.settings;
    QStringList& problems = read.problems;
    for (int i = 0; i < kPhraseCount; ++i)
        if (values.phrases[i])
            settings.phrases[i] = *values.phrases[i];
    if (values.unclearWord) {
        const QString word = values.unclearWord->trimmed();
        if (isMarkWord(word))
            settings.unclearWord = word;
        else
            problems << QStringLiteral("听不清标记的文字“%1”无效：不能为空，不能含空格或方括号")
                            .arg(quotedValue(*values.unclearWord));
    }
    if (values.loopSeconds)
        if (const auto seconds = boundedNumber(*values.loopSeconds, kShortestLoop, kLongestLoop,
                                               QStringLiteral("重听的秒数"), problems))
            settings.loopSeconds = *seconds;
    if (values.slowSpeed) {
        bool isNumber = false;
        const double speed = values.slowSpeed->trimmed().toDouble(&isNumber);
        if (isNumber && std::isfinite(speed) && speed >= kSlowest - 1e-9 && speed <= kFastest + 1e-9)
            settings.slowSpeed = std::round(speed * 10) / 10;
        else
            problems << QStringLiteral("慢速“%1”不在 0.1 到 2.0 之间").arg(quotedValue(*values.slowSpeed));
    }
    if (values.paragraphMarks)
        if (const auto on = flag(*values.paragraphMarks, QStringLiteral("换行标时间"), problems))
            settings.paragraphMarks = *on;
    if (values.markLead)
        if (const auto lead = boundedNumber(*values.markLead, 0, kLargestMarkLead,
                                            QStringLiteral("换行标时间提前的秒数"), problems))
            settings.paragraphMarkLead = *lead;
    if (values.typingPause)
        if (const auto on = flag(*values.typingPause, QStringLiteral("边打边停"), problems))
            settings.typingPause = *on;
    if (values.resumeDelay)
        if (const auto delay =
                boundedNumber(*values.resumeDelay, kShortestResumeDelayMs, kLongestResumeDelayMs,
                              QStringLiteral("停打后恢复播放的毫秒数"), problems))
            settings.resumeDelayMs = *delay;
    if (values.periodicMarks)
        if (const auto minutes = boundedNumber(*values.periodicMarks, 0, kLongestMarkPeriod,
                                               QStringLiteral("定时标时间的分钟数"), problems))
            settings.periodicMarkMinutes = *minutes;
    if (values.typingLag)
        if (const auto lag = boundedNumber(*values.typingLag, 0, kLargestTypingLag,
                                           QStringLiteral("打字落后于声音的秒数"), problems))
            settings.typingLagSeconds = *lag;
    if (values.followMode)
        if (const auto mode = boundedNumber(*values.followMode, 0, kLargestFollowMode,
                                            QStringLiteral("文字跟随声音"), problems))
            settings.followMode = *mode;
    return read;
}

StoredToolValues storedValuesOf(const ToolSettings& settings) {
    StoredToolValues values;
    for (int i = 0; i < kPhraseCount; ++i)
        values.phrases[i] = settings.phrases.value(i);
    values.unclearWord = settings.unclearWord;
    values.loopSeconds = QString::number(settings.loopSeconds);
    values.slowSpeed = speedText(settings.slowSpeed);
    values.paragraphMarks = settings.paragraphMarks ? QStringLiteral("1") : QStringLiteral("0");
    values.markLead = QString::number(settings.paragraphMarkLead);
    values.typingPause = settings.typingPause ? QStringLiteral("1") : QStringLiteral("0");
    values.resumeDelay = QString::number(settings.resumeDelayMs);
    values.periodicMarks = QString::number(settings.periodicMarkMinutes);
    values.typingLag = QString::number(settings.typingLagSeconds);
    values.followMode = QString::number(settings.followMode);
    return values;
}

namespace {

// Beside the automatic rewind and the pedals' actions.
const QString kListeningSection = QStringLiteral("听打");

const SettingKey<StoredToolValues> kListeningKeys[] = {
    {unclearWordKey(), &StoredToolValues::unclearWord},
    {loopSecondsKey(), &StoredToolValues::loopSeconds},
    {slowSpeedKey(), &StoredToolValues::slowSpeed},
    {paragraphMarksKey(), &StoredToolValues::paragraphMarks},
    {markLeadKey(), &StoredToolValues::markLead},
    {typingPauseKey(), &StoredToolValues::typingPause},
    {resumeDelayKey(), &StoredToolValues::resumeDelay},
    {periodicMarksKey(), &StoredToolValues::periodicMarks},
    {typingLagKey(), &StoredToolValues::typingLag},
    {followModeKey(), &StoredToolValues::followMode},
};

QStringList phraseKeys() {
    QStringList keys;
    for (int i = 0; i < kPhraseCount; ++i)
        keys << phraseKey(i);
    return keys;
}

} // namespace

ToolSettingsRead readToolSettings(const SettingsFiles& files) {
    StoredToolValues values = readSettingsSection<StoredToolValues>(files, kListeningSection, kListeningKeys);
    const QList<std::optional<QString>> phrases = readSettings(files, phrasesSection(), phraseKeys());
    std::copy(phrases.begin(), phrases.end(), values.phrases.begin());
    return toolSettingsOf(values);
}

void writeToolSettings(const SettingsFiles& files, const ToolSettings& settings) {
    const StoredToolValues values = storedValuesOf(settings);
    SettingValues phrases;
    for (int i = 0; i < kPhraseCount; ++i)
        phrases.append({phraseKey(i), *values.phrases[i]});
    writeSettings(files, phrasesSection(), phrases);
    writeSettingsSection<StoredToolValues>(files, kListeningSection, kListeningKeys, values);
}
