#include "transcripts/transcript_commands.h"

#include "notices/notices.h"
#include "transcripts/new_file.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_listing.h"
#include "transcripts/unsaved_mark.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kLoaded = QStringLiteral(
    "加载音视频文件成功！点击保存文稿按钮后，可以通过按快捷键空格（回车）进行播放与暂停边听边整理了。");
const QString kLoadFailed = QStringLiteral("加载音视频文件失败！");
const QString kSaved = QStringLiteral("保存成功！");
const QString kNoRecording = QStringLiteral("请先加载音视频文件，再保存文稿。");
const QString kSavedAs = QStringLiteral("另存成功！");
const QString kSaveAsFailed = QStringLiteral("另存失败，请换一个文件夹或文件名再试。");

// How many names a save tries, one second after the other, before it gives up: an hour's worth.
constexpr int kNamesTried = 3600;

// Makes the folder with its missing parents; whether that works is not reported.
void makeFolder(const QString& folder) {
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}

} // namespace

TranscriptCommands::TranscriptCommands(TranscriptControls controls)
    : m_controls(std::move(controls)) {
    if (!m_controls.chooseFile) {
        m_dialogs = std::make_unique<FileDialogs>(m_controls.memo, m_controls.dialogFolderSettings);
        m_controls.chooseFile = [this](OpenDialog which) { return m_dialogs->choose(which); };
    }
    m_unsavedMark = std::make_unique<UnsavedMark>(m_controls.memo, m_controls.showUnsaved);
}

TranscriptCommands::~TranscriptCommands() = default;

void TranscriptCommands::setFileChooser(ChooseFile chooser) {
    m_controls.chooseFile = std::move(chooser);
}

QString TranscriptCommands::TranscriptFolderPath() const {
    return ::TranscriptFolderPath(m_controls.player.recording(), m_controls.pathRules);
}

QString TranscriptCommands::textAreaText() const {
    return textOfDocument(m_controls.memo->document()->toRawText());
}

QString TranscriptCommands::leaveUnsavedQuestion() {
    return QStringLiteral("文本区中的文字尚未保存。打开新录音后，这些文字可在 更多功能 → "
                          "恢复未保存的文稿 中找回。仍要打开吗？");
}

bool TranscriptCommands::replacesRecording(const QString& path) const {
    // A recording the player could not open has no text of its own: the text stays for the next.
    const QString recording = m_controls.player.recording();
    return !recording.isEmpty() && path != recording && m_controls.player.holdsRecording();
}

void TranscriptCommands::openRecording() {
    const QString path = m_controls.chooseFile(OpenDialog::Media);
    if (!path.isEmpty())
        openChosenRecording(path);
    m_controls.memo->setFocus();
}

bool TranscriptCommands::openChosenRecording(const QString& path) {
    const bool asked = replacesRecording(path) && m_controls.unsaved && m_controls.unsaved();
    if (asked && !askYesNo(m_controls.memo->window(), leaveUnsavedQuestion()))
        return false;
    return openRecordingFile(path, true);
}

bool TranscriptCommands::openRecordingFile(const QString& path, bool announce) {
    try {
        const RecordingPlayer& player = m_controls.player;
        // The player opens a recording in the background; its answer decides what the typist is
        // told. The window goes on answering while it comes; another recording opened meanwhile
        // ends the wait.
        enum class Answer { None, Loaded, Failed } answer = Answer::None;
        QEventLoop waiting;
        player.watchAnswers(path, &waiting, [&](RecordingAnswer answered) {
            if (answered != RecordingAnswer::Replaced)
                answer = answered == RecordingAnswer::Loaded ? Answer::Loaded : Answer::Failed;
            waiting.quit();
        });
        // The text of the recording before is set aside while it still belongs to that one.
        const bool replacing = replacesRecording(path);
        if (replacing && m_controls.replacing)
            m_controls.replacing();
        player.open(path);
        if (!m_controls.clockTimer->isActive())
            m_controls.clockTimer->start();
        if (answer == Answer::None) {
            QTimer::singleShot(m_controls.openingWait, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        // Another recording was opened while this one was awaited: that open tells its own outcome.
        if (player.recording() != path)
            return false;
        if (answer != Answer::Loaded) {
            if (announce)
                m_controls.notice(kLoadFailed);
            return false;
        }
        // Said before the folder work, which may fail silently.
        if (announce)
            m_controls.notice(kLoaded);
        makeFolder(TranscriptFolderPath());
        // The text of the recording before is no text of this one: it would be saved under it.
        if (replacing)
            m_controls.memo->clear();
        refresh();
        return true;
    } catch (...) {
        if (announce)
            m_controls.notice(kLoadFailed);
        return false;
    }
}

void TranscriptCommands::loadChosenFile() {
    const QString path = m_controls.chooseFile(OpenDialog::Transcript);
    if (!path.isEmpty())
        LoadTranscriptText(path);
    m_controls.memo->setFocus();
}

void TranscriptCommands::save() {
    bool saved = false;
    if (m_controls.player.recording().isEmpty()) {
        // Without a recording there is no transcript folder to save into.
        m_controls.notice(kNoRecording);
    } else {
        const QString folder = TranscriptFolderPath();
        QString why;
        try {
            // One reading of the clock gives date and time of day together. A name already taken
            // (a save in the same second, another copy of the program, anything else there) is
            // never replaced: the save takes the next free second's.
            const QDateTime stamp = m_controls.now();
            const FileWrite written = writeNewFile(
                folder, [&](int seconds) { return transcriptFileNameAfter(stamp, seconds); }, kNamesTried,
                encodeTranscript(textAreaText()));
            if (written.ok()) {
                const QString path = pathInFolder(folder, written.name, m_controls.pathRules);
                if (m_controls.saved)
                    m_controls.saved(path);
                textStored(path);
                m_controls.savedLabel->setText(kSaved);
                m_controls.savedLabel->show();
                saved = true;
            } else {
                why = writeFailureReason(written.failure, written.systemText);
            }
        } catch (const std::exception& failure) {
            why = writeFailureReason(WriteFailure::Other, QString::fromUtf8(failure.what()));
        } catch (...) {
            why = writeFailureReason(WriteFailure::Other, {});
        }
        if (!saved)
            m_controls.notice(saveFailedMessage(QDir::toNativeSeparators(folder), why));
    }
    // After a failed save the list is rebuilt but nothing is loaded: the unsaved text stays.
    refreshList(saved);
    m_controls.memo->setFocus();
}

void TranscriptCommands::saveAs() {
    const QString path = m_controls.chooseFile(OpenDialog::SaveAs);
    if (!path.isEmpty()) {
        bool written = false;
        try {
            writeTranscriptFile(path, encodeTranscript(textAreaText()));
            written = true;
            if (m_controls.saved)
                m_controls.saved(path);
            textStored(path);
        } catch (...) {
        }
        m_controls.notice(written ? kSavedAs : kSaveAsFailed);
    }
    m_controls.memo->setFocus();
}

void TranscriptCommands::loadSelectedEntry() {
    const QListWidgetItem* entry = m_controls.list->currentItem();
    if (!entry)
        throw std::runtime_error("文稿列表中没有选中的文稿。");
    loadText(pathInFolder(TranscriptFolderPath(), entry->text(), m_controls.pathRules), Links::Refuse);
}

void TranscriptCommands::refresh() {
    refreshList(true);
}

void TranscriptCommands::refreshList(bool loadFirstEntry) {
    try {
        QListWidget* list = m_controls.list;
        {
            // Emptying and selecting are the program's doing, not the user's choice of an entry.
            const QSignalBlocker quiet(list);
            list->clear();
            // The temporary files of saves cut off by a crash or a power cut would pile up unseen.
            removeLeftoversOfSaves(TranscriptFolderPath(), m_controls.now());
            ListTranscriptFiles(TranscriptFolderPath());
            if (list->count() == 0)
                return;
            list->setCurrentRow(0);
        }
        if (loadFirstEntry)
            loadText(pathInFolder(TranscriptFolderPath(), list->item(0)->text(), m_controls.pathRules),
                     Links::Refuse);
    } catch (...) {
        // The refresh reports nothing; what was done stays done.
    }
}

void TranscriptCommands::ListTranscriptFiles(const QString& folder) {
    if (folder.isEmpty())
        return;
    m_controls.list->insertItems(0, transcriptNamesIn(withTrailingSeparator(folder, m_controls.pathRules)));
}

void TranscriptCommands::LoadTranscriptText(const QString& path) {
    loadText(path, Links::Follow);
}

void TranscriptCommands::loadText(const QString& path, Links links) {
    const QString text = readTranscriptFile(path, links);
    if (text != textAreaText()) {
        if (m_controls.replacing)
            m_controls.replacing();
        // The caret goes to the start, and the text shows from its first line.
        m_controls.memo->setPlainText(text);
        if (m_controls.loaded)
            m_controls.loaded(path);
    }
    textStored(path);
}

void TranscriptCommands::textStored(const QString& path) {
    if (m_controls.stored)
        m_controls.stored(path);
    m_unsavedMark->stored();
}
