#include "recognition/recognition_commands.h"

#include "playback/media_player.h"
#include "recognition/model_folder.h"
#include "recognition/recogniser.h"
#include "recognition/recognition_dialog.h"
#include "recognition/recognition_draft.h"
#include "recognition/recognition_job.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QChar plainCharacter(QChar character) {
    return character == QChar::ParagraphSeparator ? QLatin1Char('\n') : character;
}

} // namespace

RecognitionCommands::RecognitionCommands(RecognitionControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_job(new RecognitionJob(this)) {
    connect(m_job, &RecognitionJob::progressed, this, [this](double done, double total, double elapsed) {
        if (m_dialog)
            m_dialog->showProgress(done, total, elapsed);
    });
    connect(m_job, &RecognitionJob::finished, this, &RecognitionCommands::finished);
    // The draft belongs to the recording it was heard in: another one opened stops it, and the
    // new recording's text gets none of it.
    connect(m_controls.player, &MediaPlayer::recordingChanged, this, [this](const QString& path) {
        if (!running() || path == m_recording)
            return;
        m_job->cancel();
        if (m_dialog)
            m_dialog->setRunning(false);
        m_controls.note(QStringLiteral("已打开另一录音，语音识别已停止"));
    });
}

RecognitionCommands::~RecognitionCommands() = default;

RecognitionDialog* RecognitionCommands::dialog() const {
    return m_dialog;
}

bool RecognitionCommands::running() const {
    return m_job->running();
}

void RecognitionCommands::openDialog() {
    if (!recognitionAvailable()) {
        m_controls.notice(recognitionMissingReason());
        return;
    }
    if (!m_dialog) {
        m_dialog = new RecognitionDialog(m_controls.owner);
        connect(m_dialog, &RecognitionDialog::chooseRequested, this, &RecognitionCommands::chooseFolder);
        connect(m_dialog, &RecognitionDialog::startRequested, this, &RecognitionCommands::start);
        connect(m_dialog, &RecognitionDialog::cancelRequested, this, &RecognitionCommands::cancel);
        m_settings = m_controls.read();
        m_dialog->setThreads(m_settings.threads);
        showFolder(m_settings.modelFolder);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void RecognitionCommands::showFolder(const QString& folder) {
    const ModelFolder found = inspectModelFolder(folder);
    m_dialog->showFolder(folder, modelFolderLine(found), found.usable());
}

void RecognitionCommands::chooseFolder() {
    const QString chosen = m_controls.chooseFolder(m_settings.modelFolder);
    if (chosen.isEmpty() || !m_dialog)
        return;
    m_settings.modelFolder = chosen;
    showFolder(chosen);
    m_controls.save(m_settings);
}

void RecognitionCommands::start() {
    if (!m_dialog || running())
        return;
    const QString recording = m_controls.player->url();
    if (recording.isEmpty()) {
        m_controls.notice(QStringLiteral("尚未打开录音，无法识别。请先打开要识别的录音。"));
        return;
    }
    const ModelFolder folder = inspectModelFolder(m_settings.modelFolder);
    m_dialog->showFolder(m_settings.modelFolder, modelFolderLine(folder), folder.usable());
    if (!folder.usable()) {
        m_controls.notice(folder.reason);
        return;
    }
    if (m_dialog->threads() != m_settings.threads) {
        m_settings.threads = m_dialog->threads();
        m_controls.save(m_settings);
    }
    m_dialog->showProgress(0, 0, 0);
    m_dialog->setRunning(true);
    m_recording = recording;
    m_job->start(recording, folder, m_settings.threads);
}

void RecognitionCommands::cancel() {
    if (!running())
        return;
    m_job->cancel();
    finished(true, {});
}

bool RecognitionCommands::mayClose() {
    if (!running())
        return true;
    if (!m_controls.ask(QStringLiteral("语音识别尚未完成。要停止识别并退出吗？已识别的文字会放入文本区。")))
        return false;
    cancel();
    return true;
}

void RecognitionCommands::finished(bool cancelled, const QString& problem) {
    if (m_dialog)
        m_dialog->setRunning(false);
    insertDraft();
    const int count = int(m_job->paragraphs().size());
    const QString elapsed = durationText(m_job->elapsed());
    m_controls.note(cancelled ? QStringLiteral("识别已取消：%1 段，用时 %2").arg(count).arg(elapsed)
                              : finishedText(count, m_job->elapsed()));
    if (!problem.isEmpty())
        m_controls.notice(problem);
}

void RecognitionCommands::insertDraft() {
    const QStringList& paragraphs = m_job->paragraphs();
    if (paragraphs.isEmpty())
        return;
    QPlainTextEdit* edit = m_controls.text;
    QTextDocument* document = edit->document();
    QTextCursor cursor = edit->textCursor();
    const int position = cursor.position();
    cursor.clearSelection();
    const bool empty = document->isEmpty();
    const QChar before =
        empty || position == 0 ? QChar() : plainCharacter(document->characterAt(position - 1));
    const QChar after = empty || position >= document->characterCount() - 1
                            ? QChar()
                            : plainCharacter(document->characterAt(position));
    cursor.insertText(draftInsertion(paragraphs, before, after));
    edit->setTextCursor(cursor);
}
