#include "recognition/punctuator.h"

#include "recognition/onnx_metadata.h"
#include "recognition/punctuation_model.h"
#include "recognition/sherpa_onnx_api.h"
#include "settings/narrow_path.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

struct Punctuator::Impl {
    const SherpaOnnxOfflinePunctuation* punctuation = nullptr;
    ~Impl() {
        if (punctuation)
            SherpaOnnxDestroyOfflinePunctuation(punctuation);
    }
};

std::unique_ptr<Punctuator> Punctuator::load(const QString& model, int threads, QString* failure) {
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return nullptr;
    };
    const QString name = QFileInfo(model).fileName();
    if (!QFileInfo(model).isFile())
        return fail(QStringLiteral("标点模型文件“%1”已不存在。").arg(name));
    const QString problem = punctuationModelProblem(name, onnxMetadata(model));
    if (!problem.isEmpty())
        return fail(problem);
    const QByteArray path = narrowPath(model);
    SherpaOnnxOfflinePunctuationConfig config;
    std::memset(&config, 0, sizeof config);
    config.model.ct_transformer = path.constData();
    config.model.num_threads = std::max(1, threads);
    config.model.provider = "cpu";
    const SherpaOnnxOfflinePunctuation* made = nullptr;
    try {
        made = SherpaOnnxCreateOfflinePunctuation(&config);
    } catch (...) {
        made = nullptr;
    }
    if (!made)
        return fail(QStringLiteral("无法加载标点模型“%1”：文件可能已损坏，或不是 CT-Transformer 标点模型。")
                        .arg(name));
    auto impl = std::make_unique<Impl>();
    impl->punctuation = made;
    return std::unique_ptr<Punctuator>(new Punctuator(std::move(impl)));
}

QString Punctuator::punctuate(const QString& words) const {
    // The library answers a text of blanks alone with a lone mark.
    if (words.trimmed().isEmpty())
        return words;
    QString punctuated;
    try {
        if (const char* text =
                SherpaOfflinePunctuationAddPunct(m_impl->punctuation, words.toUtf8().constData())) {
            punctuated = QString::fromUtf8(text);
            SherpaOfflinePunctuationFreeText(text);
        }
    } catch (...) {
        punctuated.clear();
    }
    return punctuatedOrPlain(words, punctuated);
}

Punctuator::Punctuator(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

Punctuator::~Punctuator() = default;
