#include "recognition/recogniser.h"

#include "recognition/hotwords.h"
#include "recognition/sherpa_onnx_api.h"
#include "settings/narrow_path.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

struct Recogniser::Impl {
    const SherpaOnnxOfflineRecognizer* recogniser = nullptr;
    QByteArray hotwords; // "/"-joined, only for a family that takes them
    ~Impl() {
        if (recogniser)
            SherpaOnnxDestroyOfflineRecognizer(recogniser);
    }
};

std::unique_ptr<Recogniser> Recogniser::load(const ModelFolder& folder, int threads, QString* failure,
                                             const QStringList& hotwords) {
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return nullptr;
    };
    if (!folder.usable())
        return fail(folder.reason);
    QStringList files{folder.model, folder.tokens};
    if (folder.family == ModelFamily::Transducer)
        files << folder.decoder << folder.joiner;
    for (const QString& file : std::as_const(files))
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("模型文件“%1”已不存在。").arg(QFileInfo(file).fileName()));
    const QByteArray model = narrowPath(folder.model);
    const QByteArray decoder = narrowPath(folder.decoder);
    const QByteArray joiner = narrowPath(folder.joiner);
    const QByteArray tokens = narrowPath(folder.tokens);
    SherpaOnnxOfflineRecognizerConfig config;
    std::memset(&config, 0, sizeof config);
    config.feat_config.sample_rate = 16000;
    config.feat_config.feature_dim = 80;
    config.model_config.tokens = tokens.constData();
    config.model_config.num_threads = std::max(1, threads);
    config.model_config.provider = "cpu";
    switch (folder.family) {
    case ModelFamily::SenseVoice:
        config.model_config.sense_voice.model = model.constData();
        config.model_config.sense_voice.language = "auto";
        config.model_config.sense_voice.use_itn = 1;
        break;
    case ModelFamily::Paraformer:
        config.model_config.paraformer.model = model.constData();
        break;
    case ModelFamily::NemoCtc:
        config.model_config.nemo_ctc.model = model.constData();
        break;
    case ModelFamily::Transducer:
        config.model_config.transducer.encoder = model.constData();
        config.model_config.transducer.decoder = decoder.constData();
        config.model_config.transducer.joiner = joiner.constData();
        // Told, so that the library does not guess the kind from the encoder's metadata.
        config.model_config.model_type = "transducer";
        // Beam search, with or without hot words: the glossary then changes only what it should.
        config.decoding_method = "modified_beam_search";
        config.max_active_paths = 4;
        config.hotwords_score = 1.5f;
        break;
    case ModelFamily::None:
        return fail(folder.reason);
    }
    const SherpaOnnxOfflineRecognizer* made = nullptr;
    try {
        made = SherpaOnnxCreateOfflineRecognizer(&config);
    } catch (...) {
        made = nullptr;
    }
    if (!made)
        return fail(QStringLiteral("无法加载识别模型“%1”：文件可能已损坏，或不是 %2 模型。")
                        .arg(QFileInfo(folder.model).fileName(), familyName(folder.family)));
    auto impl = std::make_unique<Impl>();
    impl->recogniser = made;
    if (familyTakesHotwords(folder.family))
        impl->hotwords = hotwordsText(hotwords).toUtf8();
    return std::unique_ptr<Recogniser>(new Recogniser(std::move(impl)));
}

Recogniser::Heard Recogniser::recognise(const float* samples, int count) {
    Heard heard;
    QString& text = heard.text;
    const SherpaOnnxOfflineStream* stream = nullptr;
    try {
        stream =
            m_impl->hotwords.isEmpty()
                ? SherpaOnnxCreateOfflineStream(m_impl->recogniser)
                : SherpaOnnxCreateOfflineStreamWithHotwords(m_impl->recogniser, m_impl->hotwords.constData());
        if (!stream)
            return heard;
        SherpaOnnxAcceptWaveformOffline(stream, 16000, samples, count);
        SherpaOnnxDecodeOfflineStream(m_impl->recogniser, stream);
        if (const SherpaOnnxOfflineRecognizerResult* result = SherpaOnnxGetOfflineStreamResult(stream)) {
            text = QString::fromUtf8(result->text ? result->text : "");
            if (result->timestamps && result->tokens_arr)
                for (int32_t i = 0; i < result->count; ++i)
                    heard.tokens.push_back(
                        {QString::fromUtf8(result->tokens_arr[i] ? result->tokens_arr[i] : ""),
                         double(result->timestamps[i])});
            SherpaOnnxDestroyOfflineRecognizerResult(result);
        }
    } catch (...) {
        heard = {};
    }
    if (stream)
        SherpaOnnxDestroyOfflineStream(stream);
    return heard;
}

Recogniser::Recogniser(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

Recogniser::~Recogniser() = default;
