#pragma once

#include <QString>

#include <memory>

// A loaded CT-Transformer punctuation model on sherpa-onnx: ，。？、 added to a segment's words.
// Only the recogniser process loads it.
class Punctuator {
public:
    ~Punctuator();
    Punctuator(const Punctuator&) = delete;
    Punctuator& operator=(const Punctuator&) = delete;

    // The model of that .onnx file, on so many threads; null with the reason in `failure` where its
    // metadata would make the library end the process, or the library could not load it.
    static std::unique_ptr<Punctuator> load(const QString& model, int threads, QString* failure);

    // The words with the model's marks; the words as they were where the model's answer is not
    // the same words (punctuatedOrPlain).
    QString punctuate(const QString& words) const;

private:
    struct Impl;
    explicit Punctuator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
