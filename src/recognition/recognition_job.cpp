#include "recognition/recognition_job.h"

#include "recognition/recogniser_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h> // CREATE_NO_WINDOW
#endif

namespace {

constexpr int kSilenceLimitMs = 120 * 1000;
constexpr qsizetype kErrorsKept = 4096;

} // namespace

RecognitionJob::RecognitionJob(QObject* parent)
    : QObject(parent)
    , m_program(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavrilo-recogniser"))) {
    m_silence.setSingleShot(true);
    m_silence.setInterval(kSilenceLimitMs);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        RecogniserEnd hung;
        hung.silentSeconds = std::max(1, m_silence.interval() / 1000);
        end(unexpectedEndText(hung));
    });
}

RecognitionJob::~RecognitionJob() {
    cancel();
    waitForProcesses();
}

void RecognitionJob::setProgram(const QString& program, const QStringList& arguments) {
    m_program = program;
    m_arguments = arguments;
}

void RecognitionJob::setSilenceLimit(int milliseconds) {
    m_silence.setInterval(milliseconds);
}

void RecognitionJob::waitForProcesses() {
    for (const QPointer<QProcess>& process : m_stopping)
        if (process) {
            process->waitForFinished(5000);
            delete process.data();
        }
    m_stopping.clear();
}

double RecognitionJob::elapsed() const {
    return running() ? m_clock.elapsed() / 1000.0 : m_elapsed;
}

qint64 RecognitionJob::processId() const {
    return m_process ? m_process->processId() : 0;
}

void RecognitionJob::start(const QString& recording, const ModelFolder& folder, int threads) {
    start(RecognitionRequest{recording, folder, threads});
}

void RecognitionJob::start(const RecognitionRequest& request) {
    const QString& recording = request.recording;
    cancel();
    m_paragraphs.clear();
    m_paragraphTimes.clear();
    m_failure.clear();
    m_errors.clear();
    m_total = 0;
    m_name = QFileInfo(recording).fileName();
    m_clock.start();
    m_process = new QProcess(this);
#ifdef Q_OS_WIN
    // A console program: without this Windows would open a console window beside the typist's.
    m_process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
    connect(m_process, &QProcess::readyReadStandardOutput, this, &RecognitionJob::readAnswers);
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors += m_process->readAllStandardError();
        if (m_errors.size() > kErrorsKept)
            m_errors = m_errors.right(kErrorsKept);
    });
    connect(m_process, &QProcess::finished, this, &RecognitionJob::processEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(QStringLiteral("识别进程意外结束：无法启动识别程序“%1”（%2）。")
                    .arg(QFileInfo(m_program).fileName(), m_process->errorString()));
    });
    m_process->start(m_program, m_arguments);
    if (!m_process) // it could not be started, and that was told
        return;
    m_process->write(requestLine(request));
    m_silence.start();
}

void RecognitionJob::cancel() {
    if (!running())
        return;
    letGo();
}

// The process is ended and no longer listened to; it is deleted once it has gone.
void RecognitionJob::letGo() {
    m_elapsed = m_clock.elapsed() / 1000.0;
    m_silence.stop();
    QProcess* process = std::exchange(m_process, nullptr);
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();
        process->kill();
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        m_stopping.removeAll(nullptr);
        m_stopping.append(process);
    } else {
        process->deleteLater();
    }
}

void RecognitionJob::readAnswers() {
    while (m_process && m_process->canReadLine()) {
        m_silence.start();
        const RecogniserMessage message = parseMessageLine(m_process->readLine());
        switch (message.kind) {
        case RecogniserMessage::Kind::Duration:
            m_total = message.seconds;
            break;
        case RecogniserMessage::Kind::Done:
            emit progressed(message.seconds, m_total, elapsed());
            break;
        case RecogniserMessage::Kind::Segment: {
            const QString paragraph = draftParagraph(message.segment);
            if (!paragraph.isEmpty()) {
                m_paragraphs << paragraph;
                m_paragraphTimes.push_back(draftParagraphTimes(message.segment, message.tokens));
            }
            break;
        }
        case RecogniserMessage::Kind::Failure:
            m_failure = message.failure;
            break;
        case RecogniserMessage::Kind::End: {
            const DecodedSound& sound = message.sound;
            emit progressed(sound.decoded, sound.duration > 0 ? sound.duration : sound.decoded, elapsed());
            end(soundProblemText(sound, m_name));
            return;
        }
        case RecogniserMessage::Kind::Garbage: {
            RecogniserEnd garbled;
            garbled.garbled = true;
            end(unexpectedEndText(garbled));
            return;
        }
        }
    }
}

void RecognitionJob::processEnded() {
    if (!m_process)
        return;
    readAnswers(); // what it said last
    if (!m_process)
        return;
    m_errors += m_process->readAllStandardError();
    if (!m_failure.isEmpty()) {
        end(m_failure);
        return;
    }
    RecogniserEnd ended;
    ended.crashed = m_process->exitStatus() == QProcess::CrashExit;
    ended.exitCode = m_process->exitCode();
    ended.errors = m_errors;
    end(unexpectedEndText(ended));
}

void RecognitionJob::end(const QString& problem) {
    if (!m_process)
        return;
    letGo();
    emit finished(false, problem);
}
