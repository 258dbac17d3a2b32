#include "recognition/recognition_settings.h"

#include "playback/whole_number.h"
#include "settings/settings_section.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("识别");

const SettingKey<StoredRecognitionValues> kKeys[] = {
    {QStringLiteral("moxing"), &StoredRecognitionValues::modelFolder},
    {QStringLiteral("xiancheng"), &StoredRecognitionValues::threads},
    {QStringLiteral("huodong"), &StoredRecognitionValues::vadModel},
    {QStringLiteral("biaodian"), &StoredRecognitionValues::punctuationModel},
    {QStringLiteral("fenge"), &StoredRecognitionValues::segmentationModel},
    {QStringLiteral("shengwen"), &StoredRecognitionValues::embeddingModel},
    {QStringLiteral("shuohuarenshu"), &StoredRecognitionValues::speakers},
};

} // namespace

int defaultThreads(int cores) {
    return std::clamp(cores - 1, 1, kMostThreads);
}

RecognitionSettingsRead recognitionSettingsOf(const StoredRecognitionValues& values, int cores) {
    RecognitionSettingsRead read;
    read.settings.threads = defaultThreads(cores);
    const auto folder = [](const std::optional<QString>& value) {
        return value ? value->trimmed() : QString();
    };
    read.settings.modelFolder = folder(values.modelFolder);
    read.settings.vadModel = folder(values.vadModel);
    read.settings.punctuationModel = folder(values.punctuationModel);
    read.settings.segmentationModel = folder(values.segmentationModel);
    read.settings.embeddingModel = folder(values.embeddingModel);
    if (values.threads) {
        if (const auto threads =
                boundedNumber(*values.threads, 1, kMostThreads, QStringLiteral("识别线程数"), read.problems))
            read.settings.threads = *threads;
    }
    if (values.speakers) {
        if (const auto speakers =
                boundedNumber(*values.speakers, 0, kMostSpeakers, QStringLiteral("说话人数"), read.problems))
            read.settings.speakers = *speakers;
    }
    return read;
}

StoredRecognitionValues storedValuesOf(const RecognitionSettings& settings) {
    return {settings.modelFolder,
            QString::number(settings.threads),
            settings.vadModel,
            settings.punctuationModel,
            settings.segmentationModel,
            settings.embeddingModel,
            QString::number(settings.speakers)};
}

RecognitionSettingsRead readRecognitionSettings(const SettingsFiles& files, int cores) {
    return recognitionSettingsOf(readSettingsSection<StoredRecognitionValues>(files, kSection, kKeys), cores);
}

void writeRecognitionSettings(const SettingsFiles& files, const RecognitionSettings& settings) {
    writeSettingsSection<StoredRecognitionValues>(files, kSection, kKeys, storedValuesOf(settings));
}
