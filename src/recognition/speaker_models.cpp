#include "recognition/speaker_models.h"

#include <QStringList>

#include <optional>

namespace {

constexpr int kRate = 16000; // the sound the recogniser process hands on
constexpr int kMostSpeakers = 64;
constexpr int kLongestWindow = 60 * kRate;
constexpr int kShortestVoice = kRate / 40; // samples: one 25 ms frame

std::optional<int> whole(const QMap<QString, QString>& metadata, const QString& key) {
    bool ok = false;
    const int value = metadata.value(key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString notSegmentation(const QString& fileName, const QString& why) {
    return QStringLiteral("%1 不是可用的说话人分段模型（%2）。").arg(fileName, why);
}

QString notEmbedding(const QString& fileName, const QString& why) {
    return QStringLiteral("%1 不是可用的说话人声纹模型（%2）。").arg(fileName, why);
}

QString missing(const QString& key) {
    return QStringLiteral("模型信息缺少 %1").arg(key);
}

QString notWhole(const QString& key, const QString& value) {
    return QStringLiteral("模型信息 %1 的值“%2”不是整数").arg(key, value);
}

} // namespace

int powersetClasses(int speakers, int maxClasses) {
    return 1 + speakers + (maxClasses >= 2 ? speakers * (speakers - 1) / 2 : 0);
}

QString segmentationProblem(const QString& fileName, const QMap<QString, QString>& metadata) {
    const QStringList keys{
        "sample_rate",  "window_size",          "receptive_field_size", "receptive_field_shift",
        "num_speakers", "powerset_max_classes", "num_classes"};
    QMap<QString, int> value;
    for (const QString& key : keys) {
        if (!metadata.contains(key))
            return notSegmentation(fileName, missing(key));
        const auto number = whole(metadata, key);
        if (!number)
            return notSegmentation(fileName, notWhole(key, metadata.value(key)));
        value.insert(key, *number);
    }
    if (value["sample_rate"] != kRate)
        return notSegmentation(
            fileName, QStringLiteral("采样率 %1 Hz，应为 %2 Hz").arg(value["sample_rate"]).arg(kRate));
    // A tenth of the window is the step between chunks, and frames are counted in the field's shift.
    if (value["window_size"] < 10 || value["window_size"] > kLongestWindow)
        return notSegmentation(fileName, QStringLiteral("窗口长度 %1 不可用").arg(value["window_size"]));
    if (value["receptive_field_size"] < 1 || value["receptive_field_shift"] < 1 ||
        value["receptive_field_shift"] > value["window_size"])
        return notSegmentation(fileName, QStringLiteral("帧长或帧移不可用"));
    // The library takes a voice from ten frames on and ends the process where they hold less sound
    // than one 25 ms frame of the embedding's features.
    if (value["receptive_field_shift"] * 10 < kShortestVoice)
        return notSegmentation(fileName, QStringLiteral("帧移 %1 过短").arg(value["receptive_field_shift"]));
    const int speakers = value["num_speakers"];
    if (speakers < 1 || speakers > kMostSpeakers)
        return notSegmentation(fileName, QStringLiteral("说话人数 %1 不可用").arg(speakers));
    const int most = value["powerset_max_classes"];
    if (most != 1 && most != 2)
        return notSegmentation(fileName, QStringLiteral("同时说话的人数上限 %1 不受支持").arg(most));
    // The library decodes the scores by this count: any other would read or write past them.
    if (value["num_classes"] != powersetClasses(speakers, most))
        return notSegmentation(fileName, QStringLiteral("类别数 %1 与 %2 个说话人不符，应为 %3")
                                             .arg(value["num_classes"])
                                             .arg(speakers)
                                             .arg(powersetClasses(speakers, most)));
    return {};
}

QString embeddingProblem(const QString& fileName, const QMap<QString, QString>& metadata) {
    for (const QString key : {"framework", "output_dim", "sample_rate", "normalize_samples", "language"})
        if (!metadata.contains(key))
            return notEmbedding(fileName, missing(key));
    const QString framework = metadata.value("framework");
    if (framework != QLatin1String("wespeaker") && framework != QLatin1String("3d-speaker"))
        return notEmbedding(fileName, QStringLiteral("框架“%1”不是 wespeaker 或 3d-speaker").arg(framework));
    for (const QString key : {"output_dim", "sample_rate", "normalize_samples"})
        if (!whole(metadata, key))
            return notEmbedding(fileName, notWhole(key, metadata.value(key)));
    if (*whole(metadata, "output_dim") < 1)
        return notEmbedding(fileName, QStringLiteral("声纹维数 %1 不可用").arg(metadata.value("output_dim")));
    if (*whole(metadata, "sample_rate") != kRate)
        return notEmbedding(
            fileName,
            QStringLiteral("采样率 %1 Hz，应为 %2 Hz").arg(*whole(metadata, "sample_rate")).arg(kRate));
    const QString normalisation = metadata.value("feature_normalize_type");
    if (!normalisation.isEmpty() && normalisation != QLatin1String("global-mean"))
        return notEmbedding(fileName, QStringLiteral("特征归一化方式“%1”不受支持").arg(normalisation));
    return {};
}
