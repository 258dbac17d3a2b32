#include "listening/listening_aids.h"

#include "settings/quoted_value.h"
#include "settings/settings_section.h"

#include <array>

namespace {

// The tempo filter that keeps the pitch at every speed; it falls silent below 0.25x without
// min-speed.
const char* const kTempo = "scaletempo2=min-speed=0.05";

struct ChannelName {
    ListeningAids::Channels channels;
    const char* stored;
};
constexpr std::array<ChannelName, 4> kChannelNames{{
    {ListeningAids::Channels::Stereo, "stereo"},
    {ListeningAids::Channels::Left, "left"},
    {ListeningAids::Channels::Right, "right"},
    {ListeningAids::Channels::Mono, "mono"},
}};

// One channel, or both mixed, heard on both sides. A mono or surround recording is first made
// stereo, so that both input channels exist whatever the recording has.
QString channelFilter(ListeningAids::Channels channels) {
    const QString stereo = QStringLiteral("aformat=channel_layouts=stereo,");
    switch (channels) {
    case ListeningAids::Channels::Stereo:
        return {};
    case ListeningAids::Channels::Left:
        return stereo + QStringLiteral("pan=stereo|c0=c0|c1=c0");
    case ListeningAids::Channels::Right:
        return stereo + QStringLiteral("pan=stereo|c0=c1|c1=c1");
    case ListeningAids::Channels::Mono:
        return stereo + QStringLiteral("pan=stereo|c0=0.5*c0+0.5*c1|c1=0.5*c0+0.5*c1");
    }
    return {};
}

std::optional<int> storedChoice(const QString& text, std::initializer_list<int> allowed) {
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    for (const int choice : allowed)
        if (choice == number)
            return number;
    return std::nullopt;
}

} // namespace

QString audioFilterChain(const ListeningAids& aids) {
    // FFmpeg's filters in one graph, in the order a listener needs them: the channel heard
    // first, then hum and hiss cut away (the voice band before the noise reduction, which then
    // learns only the noise that is left), then quiet and loud brought level, and the boost with
    // its limiter last, so that nothing after the limiter raises a sample. The tempo filter comes
    // after the graph: mpv cannot follow the timestamps through FFmpeg's filters behind a change
    // of tempo, and the tempo's overlapping windows never raise a peak.
    QStringList graph;
    if (const QString channel = channelFilter(aids.channels); !channel.isEmpty())
        graph << channel;
    if (aids.voiceFilter)
        // Two second-order high-passes: 24 dB an octave, so that mains hum at 50–60 Hz goes.
        graph << QStringLiteral("highpass=f=150,highpass=f=150,lowpass=f=6000");
    if (aids.noiseReduction > 0)
        // Wavelets that learn the noise wherever the recording has no voice, however loud the
        // noise and whatever its colour, and lower what stays within it to 40 % (8 dB) or 20 %
        // (14 dB), a plain scaling that makes no warble; a voice stands out of the noise and
        // passes as it was. Short frames (12 ms) and a short wavelet: a change of the aids
        // while playing skips no more of the sound than the frame.
        graph << QStringLiteral("afwtdn=adaptive=1:levels=3:wavet=sym4:samples=512:percent=%1")
                     .arg(aids.noiseReduction == 2 ? 80 : 60);
    if (aids.evenLevels)
        // Raises a quiet voice by up to 26 dB, half-cycle by half-cycle, peaks kept at 0.95.
        graph << QStringLiteral("speechnorm=e=20:r=0.01:l=1");
    if (aids.boostDb > 0)
        // Peaks held at -1 dBFS; the limiter's own levelling stays off, so the boost is the boost.
        graph << QStringLiteral("volume=volume=%1dB,alimiter=limit=0.891:level=0").arg(aids.boostDb);
    if (graph.isEmpty())
        return QString::fromLatin1(kTempo);
    return QStringLiteral("lavfi=[%1],%2").arg(graph.join(QLatin1Char(',')), QString::fromLatin1(kTempo));
}

QString aidsSection() {
    return QStringLiteral("听音");
}
QString boostKey() {
    return QStringLiteral("zengyi");
}
QString noiseReductionKey() {
    return QStringLiteral("jiangzao");
}
QString voiceFilterKey() {
    return QStringLiteral("lvbo");
}
QString evenLevelsKey() {
    return QStringLiteral("junheng");
}
QString channelsKey() {
    return QStringLiteral("shengdao");
}

ListeningAidsRead listeningAidsOf(const StoredAidValues& values) {
    ListeningAidsRead read;
    ListeningAids& aids = read.aids;
    QStringList& problems = read.problems;
    if (values.boost) {
        if (const auto boost = storedChoice(*values.boost, {0, 6, 12, 18}))
            aids.boostDb = *boost;
        else
            problems << QStringLiteral("音量增强的设置“%1”无效：应为 0、6、12 或 18")
                            .arg(quotedValue(*values.boost));
    }
    if (values.noiseReduction) {
        if (const auto level = storedChoice(*values.noiseReduction, {0, 1, 2}))
            aids.noiseReduction = *level;
        else
            problems << QStringLiteral("降噪的设置“%1”无效：应为 0、1 或 2")
                            .arg(quotedValue(*values.noiseReduction));
    }
    if (values.voiceFilter) {
        if (const auto flag = storedChoice(*values.voiceFilter, {0, 1}))
            aids.voiceFilter = *flag == 1;
        else
            problems << QStringLiteral("人声滤波的设置“%1”无效：应为 0 或 1")
                            .arg(quotedValue(*values.voiceFilter));
    }
    if (values.evenLevels) {
        if (const auto flag = storedChoice(*values.evenLevels, {0, 1}))
            aids.evenLevels = *flag == 1;
        else
            problems
                << QStringLiteral("音量均衡的设置“%1”无效：应为 0 或 1").arg(quotedValue(*values.evenLevels));
    }
    if (values.channels) {
        const QString name = values.channels->trimmed();
        bool known = false;
        for (const ChannelName& channel : kChannelNames)
            if (name == QLatin1String(channel.stored)) {
                aids.channels = channel.channels;
                known = true;
            }
        if (!known)
            problems << QStringLiteral("声道的设置“%1”无效：应为 stereo、left、right 或 mono")
                            .arg(quotedValue(*values.channels));
    }
    return read;
}

StoredAidValues storedAidValuesOf(const ListeningAids& aids) {
    StoredAidValues values;
    values.boost = QString::number(aids.boostDb);
    values.noiseReduction = QString::number(aids.noiseReduction);
    values.voiceFilter = aids.voiceFilter ? QStringLiteral("1") : QStringLiteral("0");
    values.evenLevels = aids.evenLevels ? QStringLiteral("1") : QStringLiteral("0");
    for (const ChannelName& channel : kChannelNames)
        if (channel.channels == aids.channels)
            values.channels = QString::fromLatin1(channel.stored);
    return values;
}

namespace {

const SettingKey<StoredAidValues> kAidKeys[] = {
    {boostKey(), &StoredAidValues::boost},
    {noiseReductionKey(), &StoredAidValues::noiseReduction},
    {voiceFilterKey(), &StoredAidValues::voiceFilter},
    {evenLevelsKey(), &StoredAidValues::evenLevels},
    {channelsKey(), &StoredAidValues::channels},
};

} // namespace

ListeningAidsRead readListeningAids(const SettingsFiles& files) {
    return listeningAidsOf(readSettingsSection<StoredAidValues>(files, aidsSection(), kAidKeys));
}

void writeListeningAids(const SettingsFiles& files, const ListeningAids& aids) {
    writeSettingsSection<StoredAidValues>(files, aidsSection(), kAidKeys, storedAidValuesOf(aids));
}
