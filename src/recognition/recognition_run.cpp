#include "recognition/recognition_run.h"

#include "recognition/diarizer.h"
#include "recognition/punctuation_model.h"
#include "recognition/punctuator.h"
#include "recognition/recogniser.h"
#include "recognition/sound_decoder.h"
#include "recognition/voice_cutter.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr qint64 kProgressEveryMs = 200;
constexpr int kAliveEveryMs = 1000;

// The speaker models of the request, where it names them; a refusal is told, and the draft then
// comes without speakers.
std::unique_ptr<Diarizer> loadDiarizer(const RecognitionRequest& request,
                                       const std::function<void(const QByteArray&)>& write) {
    if (request.segmentation.isEmpty() || request.embedding.isEmpty())
        return nullptr;
    QString failure;
    std::unique_ptr<Diarizer> diarizer =
        Diarizer::load(request.segmentation, request.embedding, request.speakers, request.threads, &failure);
    if (!diarizer)
        write(withoutSpeakersLine(failure));
    return diarizer;
}

void feedDiarizer(std::unique_ptr<Diarizer>& diarizer, const float* samples, int count,
                  const std::function<void(const QByteArray&)>& write) {
    QString failure;
    if (diarizer && !diarizer->feed(samples, count, &failure)) {
        write(withoutSpeakersLine(failure));
        diarizer.reset();
    }
}

// The turns, with the share done told at least every second meanwhile: the library is silent
// while it segments, and the window takes a long silence for a hung process.
std::vector<SpeakerTurn> diarizedTurns(Diarizer& diarizer,
                                       const std::function<void(const QByteArray&)>& write) {
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<double> share{0};
    std::thread alive([&] {
        std::unique_lock<std::mutex> held(lock);
        while (!wake.wait_for(held, std::chrono::milliseconds(kAliveEveryMs), [&] { return done; }))
            write(diarizedLine(share));
    });
    const std::vector<SpeakerTurn> turns = diarizer.turns([&](double part) { share = part; });
    {
        const std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    wake.notify_one();
    alive.join();
    return turns;
}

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
    std::unique_ptr<Diarizer> diarizer = loadDiarizer(request, write);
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
            feedDiarizer(diarizer, samples, count, write);
            recognise(cutter->feed(samples, count));
            if (sinceProgress.elapsed() >= kProgressEveryMs) {
                sinceProgress.restart();
                write(doneLine(double(fed) / SoundCutter::kRate));
            }
        });
    recognise(cutter->finish());
    if (diarizer)
        write(turnsLine(diarizedTurns(*diarizer, write)));
    write(endLine(sound));
}
