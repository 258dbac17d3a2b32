#pragma once

#include "recognition/model_folder.h"
#include "recognition/recogniser_protocol.h"
#include "recognition/recognition_draft.h"
#include "timing/text_times.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

// One recognition of a recording, done by the recogniser process (tavrilo-recogniser beside the
// program): the window only reads its answers as they come, so it stays usable, and a model that
// ends, aborts or hangs that process ends the recognition with a message, never the window. What
// was recognised before stands. Cancelling answers at once: the process is ended, and no longer
// listened to.
class RecognitionJob : public QObject {
    Q_OBJECT

public:
    explicit RecognitionJob(QObject* parent = nullptr);
    ~RecognitionJob() override;

    void start(const QString& recording, const ModelFolder& folder, int threads);
    void start(const RecognitionRequest& request);
    void cancel();
    bool running() const { return m_process != nullptr; }

    // The paragraphs of the segments recognised so far (segments without words leave none).
    const QStringList& paragraphs() const { return m_paragraphs; }
    // The time of every character of each paragraph, where the model told its tokens' times.
    const std::vector<std::vector<CharTime>>& paragraphTimes() const { return m_paragraphTimes; }
    double elapsed() const;
    // The recogniser process's id while it runs (for measuring it), else 0.
    qint64 processId() const;

    // Waits until every recogniser process started has ended (tests, the end of the program).
    void waitForProcesses();
    // Another program to run as the recogniser (the tests' stand-ins); tavrilo-recogniser beside
    // this program at first.
    void setProgram(const QString& program, const QStringList& arguments = {});
    // How long the recogniser may stay silent before it counts as hung: two minutes at first, more
    // than the largest model needs for the longest segment.
    void setSilenceLimit(int milliseconds);

signals:
    void progressed(double done, double total, double elapsed);
    // The end: cancelled, or the problem to tell (empty when the recording was recognised whole).
    void finished(bool cancelled, const QString& problem);

private:
    void readAnswers();
    void processEnded();
    void end(const QString& problem);
    void letGo();

    QProcess* m_process = nullptr;
    QList<QPointer<QProcess>> m_stopping;
    QString m_program;
    QStringList m_arguments;
    QTimer m_silence;
    QStringList m_paragraphs;
    std::vector<std::vector<CharTime>> m_paragraphTimes;
    QString m_name;
    QString m_failure;   // the process's own account of why it could not recognise
    QByteArray m_errors; // the end of what the process wrote to its standard error
    double m_total = 0;
    QElapsedTimer m_clock;
    double m_elapsed = 0;
};
