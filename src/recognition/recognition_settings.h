#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The recognition's choices, in the settings file's section "识别": the model folder ("moxing")
// and the recogniser's threads ("xiancheng"); the folders of the other models chosen, each empty
// for none: voice detection ("huodong"), punctuation ("biaodian"), speaker segmentation ("fenge")
// and speaker embedding ("shengwen"); the number of speakers ("shuohuarenshu", 0: automatic).
struct RecognitionSettings {
    QString modelFolder;
    int threads = 1;
    QString vadModel = {};
    QString punctuationModel = {};
    QString segmentationModel = {};
    QString embeddingModel = {};
    int speakers = 0;

    bool operator==(const RecognitionSettings&) const = default;
};

inline constexpr int kMostThreads = 64;
inline constexpr int kMostSpeakers = 20;

// All cores but one, at least one.
int defaultThreads(int cores);

struct StoredRecognitionValues {
    std::optional<QString> modelFolder, threads, vadModel, punctuationModel, segmentationModel,
        embeddingModel, speakers{};
};

struct RecognitionSettingsRead {
    RecognitionSettings settings;
    QStringList problems; // one text for each stored value that is wrong (it then means its default)
};
RecognitionSettingsRead recognitionSettingsOf(const StoredRecognitionValues& values, int cores);
StoredRecognitionValues storedValuesOf(const RecognitionSettings& settings);

struct SettingsFiles;

// "时间" is never touched; writing throws std::runtime_error "Unable to write to <path>".
RecognitionSettingsRead readRecognitionSettings(const SettingsFiles& files, int cores);
void writeRecognitionSettings(const SettingsFiles& files, const RecognitionSettings& settings);
