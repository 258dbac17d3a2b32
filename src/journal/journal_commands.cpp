#include "journal/journal_commands.h"

#include "journal/journal_store.h"
#include "journal/unsaved_texts_dialog.h"
#include "notices/notices.h"
#include "playback/media_player.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_folder.h"
#include "transcripts/transcript_listing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// What was typed is handed to the writer this long after the first change not yet handed over,
// so that it is on disk within a second of typing, also while the typing goes on.
constexpr int kFlushMs = 200;
// How often the place is looked at while nothing is typed (listening, moving the caret): a crash
// loses no more of it than that.
constexpr int kPlaceMs = 2000;
// How often the times of the text are written when they changed: written whole, they cost more
// than a record, and a crash losing the last seconds of them loses no text.
constexpr int kTimesMs = 5000;

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

QChar plainCharacter(QChar character) {
    return character == QChar::ParagraphSeparator || character == QChar::LineSeparator ? QLatin1Char('\n')
                                                                                       : character;
}

} // namespace

JournalCommands::JournalCommands(JournalControls controls, const QString& folder)
    : m_controls(std::move(controls))
    , m_folder(folder)
    , m_serial(std::make_shared<std::atomic<int>>(0)) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { flush(); });
    m_length = m_controls.textArea->document()->characterCount() - 1;
    if (m_folder.isEmpty())
        return;

    const qint64 pid = QCoreApplication::applicationPid();
    m_path = newJournalPath(m_folder, QDateTime::currentDateTime(), pid, (*m_serial)++);
    QPointer<JournalCommands> self(this);
    m_writer = std::make_unique<JournalWriter>(
        m_path,
        [self](bool writing) {
            QMetaObject::invokeMethod(
                self,
                [self, writing] {
                    if (self)
                        self->healthChanged(writing);
                },
                Qt::QueuedConnection);
        },
        [folder = m_folder, pid, serial = m_serial] {
            return newJournalPath(folder, QDateTime::currentDateTime(), pid, (*serial)++);
        });
    queue({JournalOp::Snapshot, 0, 0, 0, currentText(), {}, {}, {}});
    flush();
    m_placeTimer.setInterval(kPlaceMs);
    connect(&m_placeTimer, &QTimer::timeout, this, [this] {
        if (notePlace())
            flush();
    });
    m_placeTimer.start();
    m_timesTimer.setInterval(kTimesMs);
    connect(&m_timesTimer, &QTimer::timeout, this, [this] {
        noteTimes();
        flush();
    });
    m_timesTimer.start();
    if (m_controls.player) {
        // On disk before the box that tells the recording opened, which may stay open for long.
        connect(m_controls.player, &MediaPlayer::recordingChanged, this, [this] {
            if (m_controls.showRestoreNote)
                m_controls.showRestoreNote({});
            flush();
        });
    }
}

JournalCommands::~JournalCommands() {
    flush();
    m_writer.reset();
}

QString JournalCommands::problemText() {
    return QStringLiteral("无法写入恢复文件，未保存的文字暂不受保护。");
}

QString JournalCommands::closeUnprotectedQuestion() {
    return QStringLiteral("未保存的文字无法保留（恢复文件无法写入）。仍要关闭吗？");
}

void JournalCommands::recordChange(int position, int removed, int added) {
    Q_UNUSED(added);
    if (!m_writer || m_ended || m_restoring)
        return;
    QTextDocument* document = m_controls.textArea->document();
    const qsizetype oldLength = m_length;
    const qsizetype newLength = document->characterCount() - 1;
    m_length = newLength;
    // The counts Qt reports may include the document's closing paragraph mark; the lengths
    // before and after say what really changed.
    const qsizetype cut = std::min<qsizetype>(removed, oldLength - position);
    const qsizetype put = newLength - oldLength + cut;
    if (position < 0 || cut < 0 || put < 0 || position + put > newLength) {
        queue({JournalOp::Snapshot, now(), 0, 0, currentText(), {}, {}, {}});
        return;
    }
    QString inserted;
    if (put == 1) {
        inserted = plainCharacter(document->characterAt(position));
    } else if (put > 1) {
        QTextCursor range(document);
        range.setPosition(position);
        range.setPosition(int(position + put), QTextCursor::KeepAnchor);
        inserted = range.selectedText();
        for (QChar& character : inserted)
            character = plainCharacter(character);
    }
    queue({JournalOp::Edit, now(), position, cut, std::move(inserted), {}, {}, {}});
}

void JournalCommands::queue(JournalOp op) {
    if (!m_writer || m_ended)
        return;
    // Typing one character after another, or taking back the last one, extends the last edit.
    if (op.kind == JournalOp::Edit && !m_pending.empty() && m_pending.back().kind == JournalOp::Edit) {
        JournalOp& last = m_pending.back();
        const qsizetype lastEnd = last.position + last.text.size();
        if (op.removed == 0 && op.position == lastEnd) {
            last.text += op.text;
            last.time = op.time;
            return;
        }
        if (op.text.isEmpty() && op.removed > 0 && op.position + op.removed == lastEnd &&
            op.removed <= last.text.size()) {
            last.text.chop(op.removed);
            last.time = op.time;
            return;
        }
    }
    m_pending.push_back(std::move(op));
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void JournalCommands::flush() {
    m_flushTimer.stop();
    if (!m_writer)
        return;
    const QString recording = m_controls.player ? m_controls.player->url() : QString();
    if (recording != m_journaledRecording) {
        m_journaledRecording = recording;
        m_journaledPlace.reset();
        m_pending.insert(m_pending.begin(), {JournalOp::Recording, 0, 0, 0, recording, {}, {}, {}});
    }
    notePlace();
    m_writer->post(std::move(m_pending));
    m_pending.clear();
}

bool JournalCommands::notePlace() {
    if (!m_writer || m_ended || !m_controls.place || !m_controls.player ||
        m_controls.player->url() != m_journaledRecording)
        return false;
    const std::optional<JournalPlace> place = m_controls.place();
    if (!place || place == m_journaledPlace)
        return false;
    m_journaledPlace = place;
    m_pending.push_back({JournalOp::Place, 0, 0, 0, {}, {}, *place, {}});
    return true;
}

void JournalCommands::noteTimes() {
    if (!m_writer || m_ended || !m_controls.timesChanges || !m_controls.timesSnapshot)
        return;
    const quint64 changes = m_controls.timesChanges();
    if (changes == m_journaledTimes)
        return;
    m_journaledTimes = changes;
    TimesBytes bytes = m_controls.timesSnapshot();
    if (!bytes && !m_timesKept)
        return;
    m_timesKept = bool(bytes);
    m_pending.push_back({JournalOp::Times, 0, 0, 0, {}, {}, {}, std::move(bytes)});
}

QString JournalCommands::currentText() const {
    return textOfDocument(m_controls.textArea->document()->toRawText());
}

bool JournalCommands::textIsUnsaved() const {
    const QString text = currentText();
    return !text.isEmpty() && textFingerprint(text) != m_storedPrint;
}

void JournalCommands::textStored(const QString& transcriptPath) {
    m_storedPrint = textFingerprint(currentText());
    queue({JournalOp::Stored, 0, 0, 0, transcriptPath, m_storedPrint, {}, {}});
}

void JournalCommands::textAboutToBeReplaced() {
    // A text set aside takes its times along as they are now.
    noteTimes();
    queue({JournalOp::Keep, 0, 0, 0, {}, {}, {}, {}});
}

void JournalCommands::endRun() {
    // The place and the times go before the end, after which nothing is written.
    noteTimes();
    flush();
    queue({JournalOp::End, now(), 0, 0, {}, {}, {}, {}});
    flush();
    m_ended = true;
}

bool JournalCommands::mayClose() {
    if (!m_writer || m_writing || !textIsUnsaved())
        return true;
    return askYesNo(m_controls.owner, closeUnprotectedQuestion());
}

void JournalCommands::offerRecovery() {
    if (!m_writer)
        return;
    const QList<StoredJournal> idle = readIdleJournals(m_folder, m_path);
    removeLeftoverWrites(idle);
    QList<StoredJournal> offered;
    QList<StoredJournal> kept;
    for (const StoredJournal& journal : idle) {
        if (!journal.isListed()) {
            // Nothing to bring back: a whole journal of a run that kept nothing unsaved goes.
            if (journal.state.intact)
                removeJournal(journal.path);
            continue;
        }
        if (!journal.state.ended && journal.unsaved)
            offered.append(journal);
        kept.append(journal);
    }
    QList<qint64> changes;
    for (const StoredJournal& journal : kept)
        changes.append(journal.state.lastChange);
    for (const int index : journalsPastKeeping(changes, now())) {
        removeJournal(kept[index].path);
        offered.removeIf([&](const StoredJournal& journal) { return journal.path == kept[index].path; });
    }

    // Asked once: whatever the answer, the texts stay in the list of unsaved texts.
    for (const StoredJournal& journal : offered)
        setJournalAside(journal);
    while (!offered.isEmpty()) {
        const JournalState state = readJournalFile(offered.first().path);
        if (!isNewestTranscript(state)) {
            if (askYesNo(m_controls.owner, recoveryQuestion(offered.first(), kept)))
                restore(offered.first(), state);
            return;
        }
        // Saved just before the run ended: nothing to offer, nothing to keep.
        removeJournal(offered.takeFirst().path);
    }
}

bool JournalCommands::isNewestTranscript(const JournalState& state) {
    const QString folder = TranscriptFolderPath(state.recordingPath, PathRules::platform());
    if (folder.isEmpty())
        return false;
    const QStringList names = transcriptNamesIn(withTrailingSeparator(folder, PathRules::platform()));
    if (names.isEmpty() || !isTranscriptFileName(names.first()))
        return false;
    try {
        const QString newest = readTranscriptFile(pathInFolder(folder, names.first(), PathRules::platform()));
        return textFingerprint(newest) == textFingerprint(state.text);
    } catch (...) {
        return false;
    }
}

void JournalCommands::showUnsavedTexts() {
    QList<StoredJournal> texts;
    for (const StoredJournal& journal : readIdleJournals(m_folder, m_path))
        if (journal.isListed())
            texts.append(journal);
    UnsavedTextsDialog dialog(texts, m_controls.owner);
    dialog.setRestorer([this](const StoredJournal& chosen) {
        if (textIsUnsaved() &&
            !askYesNo(m_controls.owner,
                      QStringLiteral("文本区中的文字尚未保存，恢复将替换它（被替换的文字仍可"
                                     "在此恢复）。是否继续？")))
            return false;
        restore(chosen, readJournalFile(chosen.path));
        return true;
    });
    dialog.exec();
}

void JournalCommands::restore(const StoredJournal& journal, const JournalState& state) {
    const QString recording = state.recordingPath;
    if (!recording.isEmpty() && m_controls.player && recording != m_controls.player->url()) {
        if (QFileInfo(recording).isFile()) {
            if (m_controls.openRecording)
                m_controls.openRecording(recording);
        } else if (m_controls.showRestoreNote) {
            // Shown after the text area changed below; the next recording opened clears it.
            QTimer::singleShot(0, this, [this, name = QFileInfo(recording).fileName()] {
                m_controls.showRestoreNote(
                    QStringLiteral("恢复的文稿原属录音“%1”，该文件已不存在；请加载它的录音后再保存，"
                                   "或用 打开 → 另存为 保存。")
                        .arg(name));
            });
        }
    }
    textAboutToBeReplaced();
    QPlainTextEdit* area = m_controls.textArea;
    {
        // Journaled as the text it was, changed last when it was last typed, not now.
        m_restoring = true;
        area->setPlainText(state.text);
        m_restoring = false;
        m_length = area->document()->characterCount() - 1;
        queue({JournalOp::Snapshot, state.lastChange, 0, 0, currentText(), {}, {}, {}});
    }
    if (m_controls.restoreTimes) {
        const QByteArray times = readJournalTimes(journal.path);
        if (!times.isEmpty())
            m_controls.restoreTimes(times);
    }
    // Its times too are kept by this journal before the old one goes.
    noteTimes();
    if (state.place && !recording.isEmpty() && m_controls.player && m_controls.player->url() == recording) {
        // Kept by this journal too, before the old one goes.
        if (m_controls.restorePlace)
            m_controls.restorePlace(recording, *state.place);
        m_journaledPlace = state.place;
        queue({JournalOp::Place, 0, 0, 0, {}, {}, *state.place, {}});
    }
    QTextCursor end = area->textCursor();
    end.movePosition(QTextCursor::End);
    area->setTextCursor(end);
    area->ensureCursorVisible();
    area->setFocus();
    queue({JournalOp::Remove, 0, 0, 0, journal.path, {}, {}, {}});
    flush();
}

void JournalCommands::healthChanged(bool writing) {
    m_writing = writing;
    if (m_controls.showProblem)
        m_controls.showProblem(writing ? QString() : problemText());
}

void JournalCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { showUnsavedTexts(); });
}
