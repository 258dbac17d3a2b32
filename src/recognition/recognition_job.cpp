#include "recognition/recognition_job.h"

#include "playback/queued_call.h"
#include "recognition/recogniser.h"
#include "recognition/sound_decoder.h"
#include "recognition/voice_cutter.h"

#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <functional>

struct RecognitionJob::Run {
    std::atomic<bool> cancelled{false};
};

namespace {

constexpr qint64 kProgressEveryMs = 200;

} // namespace

RecognitionJob::RecognitionJob(QObject* parent)
    : QObject(parent)
    , m_source(decodeSound) {}

void RecognitionJob::setSoundSource(SoundSource source) {
    m_source = std::move(source);
}

RecognitionJob::~RecognitionJob() {
    cancel();
    waitForThreads();
}

void RecognitionJob::waitForThreads() {
    for (const QPointer<QThread>& thread : m_stopping)
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    m_stopping.clear();
    if (m_thread)
        m_thread->wait();
}

double RecognitionJob::elapsed() const {
    return m_run ? m_clock.elapsed() / 1000.0 : m_elapsed;
}

void RecognitionJob::cancel() {
    if (!m_run)
        return;
    m_run->cancelled = true;
    m_run.reset();
    m_elapsed = m_clock.elapsed() / 1000.0;
    if (m_thread) {
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        if (m_thread->isFinished())
            m_thread->deleteLater();
        m_stopping.removeAll(nullptr);
        m_stopping.append(m_thread);
        m_thread = nullptr;
    }
}

void RecognitionJob::start(const QString& recording, const ModelFolder& folder, int threads) {
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread.data();
    }
    m_paragraphs.clear();
    m_name = QFileInfo(recording).fileName();
    m_clock.start();
    auto run = std::make_shared<Run>();
    m_run = run;
    const auto post = queuedCaller(this);
    m_thread = QThread::create([run, recording, folder, threads, post, source = m_source] {
        QString failure;
        std::unique_ptr<Recogniser> recogniser = Recogniser::load(folder, threads, &failure);
        if (!recogniser) {
            post([run, failure](RecognitionJob& job) {
                job.end(run, {DecodedSound::End::Whole, 0, 0}, failure);
            });
            return;
        }
        const std::unique_ptr<SoundCutter> cutter = soundCutterFor(folder);
        qint64 fed = 0;
        double total = 0;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        const auto recognise = [&](std::vector<SoundSegment>&& segments) {
            for (SoundSegment& segment : segments) {
                if (run->cancelled.load())
                    return;
                const QString text =
                    recogniser->recognise(segment.samples.data(), int(segment.samples.size()));
                const RecognisedSegment done{double(segment.start) / SoundCutter::kRate, text};
                post([run, done](RecognitionJob& job) { job.segment(run, done); });
            }
        };
        DecodedSound sound = source(
            recording, run->cancelled, [&](double duration) { total = duration; },
            [&](const float* samples, int count) {
                fed += count;
                recognise(cutter->feed(samples, count));
                if (sinceProgress.elapsed() >= kProgressEveryMs) {
                    sinceProgress.restart();
                    const double done = double(fed) / SoundCutter::kRate;
                    post([run, done, total](RecognitionJob& job) { job.progress(run, done, total); });
                }
            });
        if (!run->cancelled.load())
            recognise(cutter->finish());
        post([run, sound](RecognitionJob& job) { job.end(run, sound, {}); });
    });
    m_thread->start(QThread::LowPriority);
}

void RecognitionJob::segment(const std::shared_ptr<Run>& run, const RecognisedSegment& segment) {
    if (run != m_run)
        return;
    const QString paragraph = draftParagraph(segment);
    if (!paragraph.isEmpty())
        m_paragraphs << paragraph;
}

void RecognitionJob::progress(const std::shared_ptr<Run>& run, double done, double total) {
    if (run != m_run)
        return;
    emit progressed(done, total, elapsed());
}

void RecognitionJob::end(const std::shared_ptr<Run>& run, const DecodedSound& sound, const QString& failure) {
    if (run != m_run)
        return;
    m_elapsed = m_clock.elapsed() / 1000.0;
    m_run.reset();
    QString problem = failure;
    if (problem.isEmpty())
        problem = soundProblemText(sound, m_name);
    emit progressed(sound.decoded, sound.duration > 0 ? sound.duration : sound.decoded, m_elapsed);
    emit finished(false, problem);
}
