#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The typist's listening aids for poor recordings, in the settings file's section "听音". They
// change only what is heard: the recording, its waveform and its times stay as they are.
struct ListeningAids {
    enum class Channels { Stereo, Left, Right, Mono };

    int boostDb = 0;        // 0, 6, 12 or 18; a limiter keeps the boosted sound below full scale
    int noiseReduction = 0; // 0 off, 1 weak, 2 strong
    bool voiceFilter = false;
    bool evenLevels = false;
    Channels channels = Channels::Stereo;

    bool operator==(const ListeningAids&) const = default;
};

// The player's audio filter chain (libmpv's "af") for the aids. With every aid off it is the
// pitch-keeping tempo filter alone, the sound as it has always been played.
QString audioFilterChain(const ListeningAids& aids);

QString aidsSection();       // "听音"
QString boostKey();          // "zengyi"
QString noiseReductionKey(); // "jiangzao"
QString voiceFilterKey();    // "lvbo"
QString evenLevelsKey();     // "junheng"
QString channelsKey();       // "shengdao"

// The values as stored, one for each key; a missing one means off.
struct StoredAidValues {
    std::optional<QString> boost, noiseReduction, voiceFilter, evenLevels, channels;
};

// What the stored values make; problems: the general report's text for each value that is there
// but wrong, which then also means off.
struct ListeningAidsRead {
    ListeningAids aids;
    QStringList problems;
};
ListeningAidsRead listeningAidsOf(const StoredAidValues& values);
// The values to store for the aids.
StoredAidValues storedAidValuesOf(const ListeningAids& aids);

struct SettingsFiles;

// The section of the settings files, by the rules of the step durations; "时间" is never
// touched. Writing throws std::runtime_error "Unable to write to <path>" on failure.
ListeningAidsRead readListeningAids(const SettingsFiles& files);
void writeListeningAids(const SettingsFiles& files, const ListeningAids& aids);
