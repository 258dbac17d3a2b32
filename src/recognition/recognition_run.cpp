#include "recognition/recognition_run.h"

#include "recognition/punctuation_model.h"
#include "recognition/punctuator.h"
#include "recognition/recogniser.h"
#include "recognition/sound_decoder.h"
#include "recognition/voice_cutter.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

namespace {

constexpr qint64 kProgressEveryMs = 200;

} // namespace

void runRecognition(const RecognitionRequest& request, const std::function<void(const QByteArray&)>& write) {
    QString failure;
    const std::unique_ptr<Recogniser> recogniser =
        Recogniser::load(request.folder, request.threads, &failure, request.hotwords);
    if (!recogniser) {
        write(failureLine(failure));
        return;
    }
    // A punctuation model that cannot be used costs the draft its marks, never its words.
    std::unique_ptr<Punctuator> punctuator;
    if (!request.punctuation.isEmpty() && familyWantsPunctuation(request.folder.family)) {
        punctuator = Punctuator::load(request.punctuation, request.threads, &failure);
        if (!punctuator)
            write(noticeLine(QStringLiteral("%1草稿不加标点。").arg(failure)));
    }
    const std::unique_ptr<SoundCutter> cutter = soundCutterFor(request.folder);
    const auto recognise = [&](std::vector<SoundSegment>&& segments) {
        for (SoundSegment& segment : segments) {
            Recogniser::Heard heard =
                recogniser->recognise(segment.samples.data(), int(segment.samples.size()));
            if (punctuator)
                heard.text = punctuator->punctuate(heard.text);
            write(segmentLine({double(segment.start) / SoundCutter::kRate, heard.text}, heard.tokens));
        }
    };
    qint64 fed = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const std::atomic<bool> cancelled{false}; // the window ends the process instead
    const DecodedSound sound = decodeSound(
        request.recording, cancelled, [&](double duration) { write(durationLine(duration)); },
        [&](const float* samples, int count) {
            fed += count;
            recognise(cutter->feed(samples, count));
            if (sinceProgress.elapsed() >= kProgressEveryMs) {
                sinceProgress.restart();
                write(doneLine(double(fed) / SoundCutter::kRate));
            }
        });
    recognise(cutter->finish());
    write(endLine(sound));
}
