#include "recognition/diarizer.h"

#include "recognition/onnx_metadata.h"
#include "recognition/sherpa_onnx_api.h"
#include "recognition/speaker_models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>
#include <limits>

namespace {

constexpr int kRate = 16000;
constexpr float kThreshold = 0.5f; // the library's own: its models' voices lie farther apart than this

int32_t told(int32_t done, int32_t total, void* progress) {
    if (total > 0)
        (*static_cast<const std::function<void(double)>*>(progress))(double(done) / total);
    return 0;
}

} // namespace

struct Diarizer::Impl {
    const SherpaOnnxOfflineSpeakerDiarization* diarization = nullptr;
    QTemporaryFile sound{QDir::temp().filePath(QStringLiteral("tavrilo-speakers-XXXXXX.raw"))};
    ~Impl() {
        if (diarization)
            SherpaOnnxDestroyOfflineSpeakerDiarization(diarization);
    }
};

std::unique_ptr<Diarizer> Diarizer::load(const QString& segmentation, const QString& embedding, int speakers,
                                         int threads, QString* failure) {
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return nullptr;
    };
    for (const QString& file : {segmentation, embedding})
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("说话人模型文件“%1”已不存在。").arg(QFileInfo(file).fileName()));
    QString problem = segmentationProblem(QFileInfo(segmentation).fileName(), onnxMetadata(segmentation));
    if (problem.isEmpty())
        problem = embeddingProblem(QFileInfo(embedding).fileName(), onnxMetadata(embedding));
    if (!problem.isEmpty())
        return fail(problem);
    auto impl = std::make_unique<Impl>();
    if (!impl->sound.open())
        return fail(QStringLiteral("无法在临时文件夹中保存录音的声音（%1），无法区分说话人。")
                        .arg(impl->sound.errorString()));
    const QByteArray segmentationPath = QFile::encodeName(segmentation);
    const QByteArray embeddingPath = QFile::encodeName(embedding);
    SherpaOnnxOfflineSpeakerDiarizationConfig config;
    std::memset(&config, 0, sizeof config);
    config.segmentation.pyannote.model = segmentationPath.constData();
    config.segmentation.num_threads = std::max(1, threads);
    config.segmentation.provider = "cpu";
    config.embedding.model = embeddingPath.constData();
    config.embedding.num_threads = std::max(1, threads);
    config.embedding.provider = "cpu";
    config.clustering.num_clusters = speakers > 0 ? speakers : -1;
    config.clustering.threshold = kThreshold;
    config.min_duration_on = 0.3f;
    config.min_duration_off = 0.5f;
    try {
        impl->diarization = SherpaOnnxCreateOfflineSpeakerDiarization(&config);
    } catch (...) {
        impl->diarization = nullptr;
    }
    if (!impl->diarization)
        return fail(QStringLiteral("无法加载说话人模型“%1”和“%2”：文件可能已损坏。")
                        .arg(QFileInfo(segmentation).fileName(), QFileInfo(embedding).fileName()));
    if (SherpaOnnxOfflineSpeakerDiarizationGetSampleRate(impl->diarization) != kRate)
        return fail(QStringLiteral("说话人分段模型“%1”的采样率不是 %2 Hz。")
                        .arg(QFileInfo(segmentation).fileName())
                        .arg(kRate));
    return std::unique_ptr<Diarizer>(new Diarizer(std::move(impl)));
}

bool Diarizer::feed(const float* samples, int count, QString* failure) {
    const qint64 bytes = qint64(count) * qint64(sizeof(float));
    // The library counts the samples in 32 bits.
    if ((m_impl->sound.size() + bytes) / qint64(sizeof(float)) > std::numeric_limits<int32_t>::max() ||
        m_impl->sound.write(reinterpret_cast<const char*>(samples), bytes) != bytes) {
        if (failure)
            *failure = QStringLiteral("无法在临时文件夹中保存录音的声音（%1），草稿不分说话人。")
                           .arg(m_impl->sound.errorString());
        return false;
    }
    return true;
}

std::vector<SpeakerTurn> Diarizer::turns(const std::function<void(double share)>& progress) {
    std::vector<SpeakerTurn> found;
    if (!m_impl->sound.flush())
        return found;
    const qint64 count = m_impl->sound.size() / qint64(sizeof(float));
    if (count <= 0)
        return found;
    uchar* mapped = m_impl->sound.map(0, count * qint64(sizeof(float)));
    if (!mapped)
        return found;
    try {
        const SherpaOnnxOfflineSpeakerDiarizationResult* result =
            SherpaOnnxOfflineSpeakerDiarizationProcessWithCallback(
                m_impl->diarization, reinterpret_cast<const float*>(mapped), int32_t(count), &told,
                const_cast<std::function<void(double)>*>(&progress));
        if (result) {
            const int32_t segments = SherpaOnnxOfflineSpeakerDiarizationResultGetNumSegments(result);
            if (const SherpaOnnxOfflineSpeakerDiarizationSegment* sorted =
                    segments > 0 ? SherpaOnnxOfflineSpeakerDiarizationResultSortByStartTime(result)
                                 : nullptr) {
                for (int32_t i = 0; i < segments; ++i)
                    found.push_back({double(sorted[i].start), double(sorted[i].end), int(sorted[i].speaker)});
                SherpaOnnxOfflineSpeakerDiarizationDestroySegment(sorted);
            }
            SherpaOnnxOfflineSpeakerDiarizationDestroyResult(result);
        }
    } catch (...) {
        found.clear();
    }
    m_impl->sound.unmap(mapped);
    return found;
}

Diarizer::Diarizer(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

Diarizer::~Diarizer() = default;
