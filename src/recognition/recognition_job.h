#pragma once

#include "recognition/decoded_sound.h"
#include "recognition/model_folder.h"
#include "recognition/recognition_draft.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Where a recognition's sound comes from: a recording decoded as decodeSound does (sound_decoder.h).
using SoundSource =
    std::function<DecodedSound(const QString& path, const std::atomic<bool>& cancelled,
                               const std::function<void(double duration)>& started,
                               const std::function<void(const float* samples, int count)>& block)>;

// One recognition of a recording in a worker thread: its sound decoded and cut at pauses, each
// segment recognised and handed back as it is done. The user-interface thread only hears of it
// through queued calls, so the window stays usable. Cancelling answers at once: what was
// recognised stands, and the thread, left to end at its next segment, is no longer listened to.
class RecognitionJob : public QObject {
    Q_OBJECT

public:
    explicit RecognitionJob(QObject* parent = nullptr);
    ~RecognitionJob() override;

    void start(const QString& recording, const ModelFolder& folder, int threads);
    void cancel();
    bool running() const { return bool(m_run); }

    // The paragraphs of the segments recognised so far (segments without words leave none).
    const QStringList& paragraphs() const { return m_paragraphs; }
    double elapsed() const;

    // Waits for every thread started, for the tests and the end of the program.
    void waitForThreads();
    // Another source of sound for the recognitions started after (the tests': sound that ends
    // only when they say so); decodeSound at first.
    void setSoundSource(SoundSource source);

    struct Run;

signals:
    void progressed(double done, double total, double elapsed);
    // The end: cancelled, or the problem to tell (empty when the recording was recognised whole).
    void finished(bool cancelled, const QString& problem);

private:
    void segment(const std::shared_ptr<Run>& run, const RecognisedSegment& segment);
    void progress(const std::shared_ptr<Run>& run, double done, double total);
    void end(const std::shared_ptr<Run>& run, const DecodedSound& sound, const QString& failure);

    std::shared_ptr<Run> m_run;
    SoundSource m_source;
    QPointer<QThread> m_thread;
    QList<QPointer<QThread>> m_stopping;
    QStringList m_paragraphs;
    QString m_name;
    QElapsedTimer m_clock;
    double m_elapsed = 0;
};
