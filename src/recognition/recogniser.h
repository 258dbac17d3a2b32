#pragma once

#include "recognition/model_folder.h"
#include "timing/recognised_times.h"

#include <QString>
#include <QStringList>

#include <memory>

// A loaded recognition model: words from 16 kHz mono sound, one segment at a time, on sherpa-onnx's
// offline recogniser. Only the recogniser process loads it.
class Recogniser {
public:
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // The model of the folder, on so many threads; null with the reason in `failure`. The hot words
    // raise their terms in every segment where the family takes them, and are dropped for any other
    // (the library would end the process).
    static std::unique_ptr<Recogniser> load(const ModelFolder& folder, int threads, QString* failure,
                                            const QStringList& hotwords = {});

    // The words heard in the samples, and each token's start where the model tells them; empty
    // when none (or when the model failed on them).
    struct Heard {
        QString text;
        std::vector<RecognisedToken> tokens;
    };
    Heard recognise(const float* samples, int count);

private:
    struct Impl;
    explicit Recogniser(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
