#include "recognition/recognition_commands.h"

#include "glossary/glossary.h"
#include "glossary/glossary_dialog.h"
#include "glossary/glossary_file.h"
#include "models/chosen_models.h"
#include "models/model_commands.h"
#include "notices/notices.h"
#include "playback/media_player.h"
#include "playback/queued_call.h"
#include "recognition/hotwords.h"
#include "recognition/model_folder.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_dialog.h"
#include "recognition/recognition_draft.h"
#include "recognition/recognition_job.h"
#include "recognition/speaker_turns.h"
#include "timing/recognised_times.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <memory>

namespace {

QChar plainCharacter(QChar character) {
    return character == QChar::ParagraphSeparator ? QLatin1Char('\n') : character;
}

// The first character shown at the top of the text area.
int topPosition(QPlainTextEdit* edit) {
    return edit->cursorForPosition(QPoint(0, 0)).position();
}

} // namespace

RecognitionCommands::RecognitionCommands(RecognitionControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_job(new RecognitionJob(this))
    , m_models(new ModelCommands({m_controls.modelsFolder, [this] { return m_settings; },
                                  [this](const RecognitionSettings& settings) { choose(settings); },
                                  m_controls.chooseArchive, m_controls.chooseFolder, m_controls.note,
                                  m_controls.notice, m_controls.ask},
                                 this)) {
    connect(m_job, &RecognitionJob::progressed, this, &RecognitionCommands::progressed);
    connect(m_job, &RecognitionJob::speakersProgressed, this, [this](double share) {
        if (m_job->running())
            m_controls.progress(findingSpeakersText(share));
        if (m_dialog)
            m_dialog->progressLine()->setText(findingSpeakersText(share));
    });
    connect(m_job, &RecognitionJob::finished, this, &RecognitionCommands::finished);
    // The draft belongs to the recording it was heard in: another one opened stops it, and the
    // new recording's text gets none of it.
    connect(m_controls.player, &MediaPlayer::recordingChanged, this, [this](const QString& path) {
        if (!running() || path == m_recording)
            return;
        m_starting = false;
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
    return m_starting || m_job->running();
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
        connect(m_dialog, &RecognitionDialog::glossaryRequested, this, &RecognitionCommands::editGlossary);
        m_settings = m_controls.read();
        m_dialog->setThreads(m_settings.threads);
        m_dialog->setSpeakers(m_settings.speakers);
        showFolder(m_settings.modelFolder);
        m_models->attach(m_dialog);
        m_models->refresh();
    } else if (!running()) {
        // A run's figures belong to that run.
        m_dialog->clearProgress();
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void RecognitionCommands::inspectFolder(const QString& folder, std::function<void(const ModelFolder&)> then,
                                        std::function<void()> alongside) {
    const int inspection = ++m_inspection;
    const auto post = queuedCaller(this);
    QThread* reader = QThread::create([folder, post, inspection, then = std::move(then), alongside] {
        const ModelFolder found = inspectModelFolder(folder);
        if (alongside)
            alongside();
        post([found, inspection, then](RecognitionCommands& commands) {
            if (inspection == commands.m_inspection)
                then(found);
        });
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void RecognitionCommands::showFolder(const QString& folder) {
    // 开始识别 stays ready meanwhile: starting reads the folder again before it begins.
    m_dialog->showFolder(folder, QStringLiteral("正在读取模型文件夹…"), !folder.isEmpty());
    inspectFolder(folder, [this, folder](const ModelFolder& found) {
        if (!m_starting)
            showFound(folder, found);
    });
}

void RecognitionCommands::showFound(const QString& folder, const ModelFolder& found) {
    if (!m_dialog)
        return;
    m_dialog->showFolder(folder, modelFolderLine(found), found.usable());
    m_dialog->showGlossaryNote(glossaryNote(found.family));
}

void RecognitionCommands::editGlossary() {
    const QString recording = m_controls.player->url();
    if (recording.isEmpty()) {
        m_controls.notice(
            QStringLiteral("尚未打开录音，无法编辑术语表。术语表放在录音所在的文件夹中，请先打开录音。"));
        return;
    }
    auto* editor = new GlossaryDialog(glossaryPathFor(recording), m_dialog);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
}

void RecognitionCommands::chooseFolder() {
    const QString chosen = m_controls.chooseFolder(m_settings.modelFolder);
    if (chosen.isEmpty() || !m_dialog)
        return;
    m_settings.modelFolder = chosen;
    showFolder(chosen);
    m_controls.save(m_settings);
    m_models->showChoices();
}

void RecognitionCommands::choose(const RecognitionSettings& settings) {
    const bool newFolder = settings.modelFolder != m_settings.modelFolder;
    m_settings = settings;
    m_controls.save(m_settings);
    if (m_dialog && newFolder && !running())
        showFolder(m_settings.modelFolder);
    m_models->showChoices();
}

void RecognitionCommands::start() {
    if (!m_dialog || running())
        return;
    const QString recording = m_controls.player->url();
    if (recording.isEmpty()) {
        m_controls.notice(QStringLiteral("尚未打开录音，无法识别。请先打开要识别的录音。"));
        return;
    }
    // The place is taken now: the typist may click elsewhere and type on while the model is read.
    m_place = m_controls.text->textCursor();
    m_place.clearSelection();
    m_recording = recording; // the player may still tell of it while the model is read
    m_starting = true;
    m_dialog->setRunning(true);
    m_dialog->showProgress(0, 0, 0);
    const QString folder = m_settings.modelFolder;
    // The other chosen models are read on the same thread, before the folder's answer comes back.
    auto chosen = std::make_shared<ChosenFiles>();
    inspectFolder(
        folder,
        [this, recording, folder, chosen](const ModelFolder& found) {
            if (!m_starting)
                return;
            m_starting = false;
            showFound(folder, found);
            if (!found.usable()) {
                if (m_dialog)
                    m_dialog->setRunning(false);
                m_controls.notice(found.reason);
                return;
            }
            if (!chosen->problem.isEmpty()) {
                if (m_dialog)
                    m_dialog->setRunning(false);
                m_controls.notice(chosen->problem);
                return;
            }
            begin(recording, found, *chosen);
        },
        [settings = m_settings, chosen] { *chosen = readChosenFiles(settings); });
}

void RecognitionCommands::begin(const QString& recording, const ModelFolder& folder,
                                const ChosenFiles& chosen) {
    if (m_dialog &&
        (m_dialog->threads() != m_settings.threads || m_dialog->speakers() != m_settings.speakers)) {
        m_settings.threads = m_dialog->threads();
        m_settings.speakers = m_dialog->speakers();
        m_controls.save(m_settings);
    }
    m_controls.progress(QStringLiteral("识别中"));
    RecognitionRequest request;
    request.recording = recording;
    request.folder = folder;
    request.threads = m_settings.threads;
    request.punctuation = chosen.punctuation;
    // A voice detection model chosen on its own comes before one inside the recogniser's folder.
    if (!chosen.vad.isEmpty())
        request.folder.vad = chosen.vad;
    // Only a model that takes hot words is handed the glossary: any other ends its process on them.
    if (familyTakesHotwords(folder.family))
        request.hotwords = glossaryTermsFor(recording);
    // Speakers only with both models; the recogniser process checks them before it loads them.
    if (!chosen.segmentation.isEmpty() && !chosen.embedding.isEmpty()) {
        request.segmentation = chosen.segmentation;
        request.embedding = chosen.embedding;
        request.speakers = m_settings.speakers;
    }
    m_job->start(request, m_controls.phrases ? m_controls.phrases() : QStringList{});
}

void RecognitionCommands::progressed(double done, double total, double elapsed) {
    if (m_dialog)
        m_dialog->showProgress(done, total, elapsed);
    if (m_job->running())
        m_controls.progress(recognisingText(done, total));
}

void RecognitionCommands::cancel() {
    if (!running())
        return;
    m_starting = false;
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
    // What the recogniser told on the way comes after the problem that ended it, if any.
    const QString told = (QStringList{problem} + m_job->notices()).join(QLatin1Char('\n')).trimmed();
    if (!told.isEmpty())
        m_controls.notice(told);
}

void RecognitionCommands::insertDraft() {
    const QStringList& paragraphs = m_job->paragraphs();
    if (paragraphs.isEmpty() || m_place.isNull())
        return;
    QPlainTextEdit* edit = m_controls.text;
    QTextDocument* document = edit->document();
    const bool empty = document->isEmpty();
    const int place = empty ? 0 : m_place.position();
    const QChar before = empty || place == 0 ? QChar() : plainCharacter(document->characterAt(place - 1));
    const QChar after = empty || place >= document->characterCount() - 1
                            ? QChar()
                            : plainCharacter(document->characterAt(place));

    // The typist's caret, selection and view, to be put back as they were around the draft.
    // (Numbers, not a cursor: a cursor would move with the insertion.)
    const int typistAnchor = edit->textCursor().anchor();
    const int typistPosition = edit->textCursor().position();
    QScrollBar* bar = edit->verticalScrollBar();
    const int oldValue = bar->value();
    const int top = topPosition(edit);
    const int topBlock = document->findBlock(top).blockNumber();
    const int blocksBefore = document->blockCount();

    QTextCursor cursor(document);
    cursor.setPosition(place);
    const QString draft = draftInsertion(paragraphs, before, after);
    cursor.insertText(draft);
    const int added = cursor.position() - place;
    if (m_controls.draftTimes)
        m_controls.draftTimes(place, draftInsertionTimes(m_job->paragraphTimes(), before, after));

    const auto moved = [&](int position) { return position > place ? position + added : position; };
    QTextCursor caret(document);
    caret.setPosition(moved(typistAnchor));
    caret.setPosition(moved(typistPosition), QTextCursor::KeepAnchor);
    edit->setTextCursor(caret);
    if (!empty) {
        // The text shown at the top stays there: the view moves down by the lines put in above it.
        const int addedBlocks = document->blockCount() - blocksBefore;
        const int wantedBlock = top > place ? topBlock + addedBlocks : topBlock;
        bar->setValue(oldValue + (top > place ? addedBlocks : 0));
        for (int step = 0; step < 100000; ++step) {
            const int shown = document->findBlock(topPosition(edit)).blockNumber();
            if (shown == wantedBlock || (shown < wantedBlock && bar->value() == bar->maximum()) ||
                (shown > wantedBlock && bar->value() == bar->minimum()))
                break;
            bar->setValue(bar->value() + (shown < wantedBlock ? 1 : -1));
        }
    }
    m_place = QTextCursor();
}

void RecognitionCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { openDialog(); });
}
