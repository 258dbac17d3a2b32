#include "recognition/diarizer.h"

#include "recognition/onnx_metadata.h"
#include "recognition/sherpa_onnx_api.h"
#include "recognition/speaker_linking.h"
#include "recognition/speaker_models.h"
#include "settings/narrow_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr int kRate = 16000;
constexpr float kThreshold = 0.5f; // the library's own: its models' voices lie farther apart than this
constexpr double kBlockSeconds = 600;
constexpr int64_t kLinkSamples = 60 * kRate; // of a voice's longest turns in a block, for its embedding

int32_t told(int32_t done, int32_t total, void* progress) {
    if (total > 0)
        (*static_cast<const std::function<void(double)>*>(progress))(double(done) / total);
    return 0;
}

} // namespace

struct Diarizer::Impl {
    const SherpaOnnxOfflineSpeakerDiarization* diarization = nullptr;
    const SherpaOnnxSpeakerEmbeddingExtractor* extractor = nullptr; // made for long recordings
    QTemporaryFile sound{QDir::temp().filePath(QStringLiteral("tavrilo-speakers-XXXXXX.raw"))};
    QByteArray embeddingPath;
    int speakers = 0;
    int threads = 1;
    double blockSeconds = kBlockSeconds;
    ~Impl() {
        if (extractor)
            SherpaOnnxDestroySpeakerEmbeddingExtractor(extractor);
        if (diarization)
            SherpaOnnxDestroyOfflineSpeakerDiarization(diarization);
    }

    // The turns in so many samples, from their first.
    std::vector<SpeakerTurn> process(const float* samples, int64_t count,
                                     const std::function<void(double)>& progress) {
        std::vector<SpeakerTurn> found;
        const SherpaOnnxOfflineSpeakerDiarizationResult* result =
            SherpaOnnxOfflineSpeakerDiarizationProcessWithCallback(
                diarization, samples, int32_t(count), &told,
                const_cast<std::function<void(double)>*>(&progress));
        if (!result)
            return found;
        const int32_t segments = SherpaOnnxOfflineSpeakerDiarizationResultGetNumSegments(result);
        if (const SherpaOnnxOfflineSpeakerDiarizationSegment* sorted =
                segments > 0 ? SherpaOnnxOfflineSpeakerDiarizationResultSortByStartTime(result) : nullptr) {
            for (int32_t i = 0; i < segments; ++i)
                found.push_back({double(sorted[i].start), double(sorted[i].end), int(sorted[i].speaker)});
            SherpaOnnxOfflineSpeakerDiarizationDestroySegment(sorted);
        }
        SherpaOnnxOfflineSpeakerDiarizationDestroyResult(result);
        return found;
    }

    // The embedding of a voice from its longest turns; empty where there is too little of it.
    std::vector<float> embedding(const float* samples, int64_t count, std::vector<SpeakerTurn> turns) {
        if (!extractor) {
            SherpaOnnxSpeakerEmbeddingExtractorConfig config;
            std::memset(&config, 0, sizeof config);
            config.model = embeddingPath.constData();
            config.num_threads = threads;
            config.provider = "cpu";
            extractor = SherpaOnnxCreateSpeakerEmbeddingExtractor(&config);
            if (!extractor)
                return {};
        }
        std::sort(turns.begin(), turns.end(), [](const SpeakerTurn& a, const SpeakerTurn& b) {
            return a.end - a.start > b.end - b.start;
        });
        const SherpaOnnxOnlineStream* stream = SherpaOnnxSpeakerEmbeddingExtractorCreateStream(extractor);
        if (!stream)
            return {};
        int64_t fed = 0;
        for (const SpeakerTurn& turn : turns) {
            const int64_t from = std::clamp(int64_t(turn.start * kRate), int64_t(0), count);
            const int64_t to = std::clamp(int64_t(turn.end * kRate), from, count);
            const int64_t taken = std::min(to - from, kLinkSamples - fed);
            if (taken <= 0)
                continue;
            SherpaOnnxOnlineStreamAcceptWaveform(stream, kRate, samples + from, int32_t(taken));
            fed += taken;
        }
        SherpaOnnxOnlineStreamInputFinished(stream);
        std::vector<float> found;
        if (SherpaOnnxSpeakerEmbeddingExtractorIsReady(extractor, stream)) {
            if (const float* computed =
                    SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding(extractor, stream)) {
                found.assign(computed,
                             computed + std::max(0, SherpaOnnxSpeakerEmbeddingExtractorDim(extractor)));
                SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding(computed);
            }
        }
        SherpaOnnxDestroyOnlineStream(stream);
        return found;
    }

    // Block by block, the blocks' voices linked; a short rest goes with the last block.
    // So many samples of the sound kept, from the `from`th; empty where they cannot be read.
    std::vector<float> read(int64_t from, int64_t count) {
        std::vector<float> samples(static_cast<size_t>(count));
        const qint64 bytes = count * qint64(sizeof(float));
        if (!sound.seek(from * qint64(sizeof(float))) ||
            sound.read(reinterpret_cast<char*>(samples.data()), bytes) != bytes)
            return {};
        return samples;
    }

    // Block by block, the blocks' voices linked; a short rest goes with the last block.
    std::vector<SpeakerTurn> inBlocks(int64_t count, const std::function<void(double)>& progress) {
        SherpaOnnxOfflineSpeakerDiarizationConfig automatic;
        std::memset(&automatic, 0, sizeof automatic);
        automatic.clustering.num_clusters = -1;
        automatic.clustering.threshold = kThreshold;
        SherpaOnnxOfflineSpeakerDiarizationSetConfig(diarization, &automatic);
        const int64_t block = std::max<int64_t>(kRate, int64_t(blockSeconds * kRate));
        const int64_t blocks = std::max<int64_t>(1, (count + block / 2) / block);
        std::vector<SpeakerTurn> found;
        std::vector<int> voiceOf; // for each turn found, its voice
        std::vector<std::vector<float>> embeddings;
        for (int64_t b = 0; b < blocks; ++b) {
            const int64_t from = b * block;
            const std::vector<float> samples = read(from, b + 1 < blocks ? block : count - from);
            if (samples.empty())
                return {};
            const int64_t length = int64_t(samples.size());
            const std::vector<SpeakerTurn> turns = process(samples.data(), length, [&](double share) {
                progress((double(b) + share) / double(blocks));
            });
            std::map<int, std::vector<SpeakerTurn>> voices;
            for (const SpeakerTurn& turn : turns)
                voices[turn.speaker].push_back(turn);
            std::map<int, int> voiceIndex;
            for (const auto& [speaker, itsTurns] : voices) {
                voiceIndex[speaker] = int(embeddings.size());
                embeddings.push_back(embedding(samples.data(), length, itsTurns));
            }
            const double offset = double(from) / kRate;
            for (const SpeakerTurn& turn : turns) {
                found.push_back({turn.start + offset, turn.end + offset, turn.speaker});
                voiceOf.push_back(voiceIndex[turn.speaker]);
            }
        }
        const std::vector<int> speakerOf = linkedSpeakers(embeddings, speakers, kThreshold);
        for (size_t i = 0; i < found.size(); ++i)
            found[i].speaker = speakerOf[size_t(voiceOf[i])];
        return found;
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
    impl->embeddingPath = narrowPath(embedding);
    impl->speakers = speakers;
    impl->threads = std::max(1, threads);
    if (!impl->sound.open())
        return fail(
            QStringLiteral("无法在临时文件夹中保存录音的声音（%1）。").arg(impl->sound.errorString()));
    const QByteArray segmentationPath = narrowPath(segmentation);
    const QByteArray embeddingPath = narrowPath(embedding);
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
    if (m_impl->sound.write(reinterpret_cast<const char*>(samples), bytes) != bytes) {
        if (failure)
            *failure =
                QStringLiteral("无法在临时文件夹中保存录音的声音（%1）。").arg(m_impl->sound.errorString());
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
    try {
        if (double(count) <= m_impl->blockSeconds * 1.5 * kRate) {
            const std::vector<float> samples = m_impl->read(0, count);
            if (!samples.empty())
                found = m_impl->process(samples.data(), count, progress);
        } else {
            found = m_impl->inBlocks(count, progress);
        }
    } catch (...) {
        found.clear();
    }
    std::sort(found.begin(), found.end(),
              [](const SpeakerTurn& a, const SpeakerTurn& b) { return a.start < b.start; });
    return found;
}

void Diarizer::setBlockSeconds(double seconds) {
    m_impl->blockSeconds = seconds;
}

Diarizer::Diarizer(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

Diarizer::~Diarizer() = default;
