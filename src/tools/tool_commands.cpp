#include "tools/tool_commands.h"

#include "editor/transcript_edit.h"
#include "notices/notices.h"
#include "playback/media_player.h"
#include "tools/phrases.h"
#include "tools/tools_settings_dialog.h"
#include "tools/unclear_marks.h"
#include "transcripts/transcript_file.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// How often the loop looks whether playback has reached its end, and how long a seek back to
// its start may take to show in the position.
constexpr int kLoopCheckMs = 40;
constexpr qint64 kSeekSettleMs = 250;
// The count follows the text once the typing pauses, so that no key waits for it.
constexpr int kCountDelayMs = 400;
constexpr int kBriefNoteMs = 3000;

const QString kLoopNote = QStringLiteral("loop");
const QString kCountNote = QStringLiteral("count");
const QString kBriefNote = QStringLiteral("unclear");

} // namespace

ToolCommands::ToolCommands(ToolControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_flow(TypingFlowControls{m_controls.textArea, m_controls.player, m_controls.resume,
                                m_controls.showNote, m_controls.draftProgress}) {
    m_loopTimer.setInterval(kLoopCheckMs);
    connect(&m_loopTimer, &QTimer::timeout, this, [this] { keepLooping(); });
    // The loop's times belong to the recording it was made in.
    connect(m_controls.player, &MediaPlayer::recordingChanged, this, [this] { endLoop(); });
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(kCountDelayMs);
    connect(&m_countTimer, &QTimer::timeout, this, [this] { showCount(); });
    connect(m_controls.textArea->document(), &QTextDocument::contentsChanged, &m_countTimer,
            qOverload<>(&QTimer::start));
    m_briefTimer.setSingleShot(true);
    m_briefTimer.setInterval(kBriefNoteMs);
    connect(&m_briefTimer, &QTimer::timeout, this, [this] { m_controls.showNote(kBriefNote, {}, 0); });
    connect(m_controls.textArea, &TranscriptEdit::typed, this,
            [this](const QString& text) { m_flow.typed(text, loopRuns()); });
    // Once the window is up: a wrong value is reported then.
    QTimer::singleShot(0, this, guarded([this] { settingsChanged(); }));
}

bool ToolCommands::runKey(QKeyEvent* event, const ToolKeyDecision& decision) {
    switch (decision.key) {
    case ToolKey::None: {
        // Enter typed as a line break: with the setting on, the new paragraph gets its mark.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const auto held = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (!enter || held != Qt::NoModifier || !m_controls.settings().paragraphMarks)
            return false;
        insert(QStringLiteral("\n"));
        m_flow.typed(QStringLiteral("\n"), loopRuns());
        break;
    }
    case ToolKey::Phrase:
        insertPhrase(decision.phrase);
        break;
    case ToolKey::OtherSpeaker:
        insertOtherSpeaker();
        break;
    case ToolKey::UnclearMark:
        insertUnclearMark();
        break;
    case ToolKey::NextUnclear:
        findUnclearMark(true);
        break;
    case ToolKey::PreviousUnclear:
        findUnclearMark(false);
        break;
    case ToolKey::ReplayLoop:
        toggleReplayLoop();
        break;
    case ToolKey::SlowSpeed:
        toggleSlowSpeed();
        break;
    }
    event->accept();
    return true;
}

QString ToolCommands::lineBeforeCaret() const {
    const QTextCursor cursor = m_controls.textArea->textCursor();
    QTextCursor start(m_controls.textArea->document());
    start.setPosition(cursor.selectionStart());
    return start.block().text().left(start.positionInBlock());
}

QString ToolCommands::withParagraphMarks(const QString& text) const {
    const ToolSettings settings = m_controls.settings();
    if (!settings.paragraphMarks || !text.contains(QLatin1Char('\n')))
        return text;
    QString marked = text;
    const double position = m_controls.player->url().isEmpty() ? 0 : m_controls.player->currentPosition();
    return marked.replace(QLatin1Char('\n'),
                          QLatin1Char('\n') + paragraphMark(position, settings.paragraphMarkLead));
}

void ToolCommands::insert(const QString& text) {
    const QString marked = withParagraphMarks(text);
    // The new paragraph's own mark stands for one that a sentence end placed just before it.
    if (marked != text)
        m_flow.takeBackPeriodicMark();
    m_controls.textArea->insertAsTyped(marked);
}

void ToolCommands::insertPhrase(int index) {
    const QString phrase = m_controls.settings().phrases.value(index);
    if (!phrase.isEmpty())
        insert(phraseToInsert(phrase, lineBeforeCaret()));
}

void ToolCommands::insertOtherSpeaker() {
    // From the caret's paragraph back to the second speaker found: all that the choice needs,
    // without reading a long transcript whole.
    const QTextCursor caret = m_controls.textArea->textCursor();
    QStringList labels;
    for (QTextBlock block = m_controls.textArea->document()->findBlock(caret.selectionStart());
         block.isValid(); block = block.previous()) {
        if (const auto label = speakerLabelAtStart(block.text())) {
            if (!labels.isEmpty() && *label != labels.first()) {
                labels.prepend(*label);
                break;
            }
            labels.prepend(*label);
        }
    }
    const QString next = nextSpeaker(labels, m_controls.settings().phrases);
    if (next.isEmpty())
        return;
    insert(lineBeforeCaret().isEmpty() ? next : QLatin1Char('\n') + next);
}

void ToolCommands::insertUnclearMark() {
    const double position = m_controls.player->url().isEmpty() ? 0 : m_controls.player->currentPosition();
    insert(unclearMark(m_controls.settings().unclearWord, position));
}

void ToolCommands::findUnclearMark(bool forward) {
    const QString text = textOfDocument(m_controls.textArea->document()->toRawText());
    const QString word = m_controls.settings().unclearWord;
    QTextCursor cursor = m_controls.textArea->textCursor();
    const auto mark = forward ? nextUnclearMark(text, word, cursor.selectionEnd())
                              : previousUnclearMark(text, word, cursor.selectionStart());
    if (!mark) {
        showBriefly(forward ? QStringLiteral("后面没有听不清标记。")
                            : QStringLiteral("前面没有听不清标记。"));
        return;
    }
    cursor.setPosition(int(mark->start));
    cursor.setPosition(int(mark->start + mark->length), QTextCursor::KeepAnchor);
    m_controls.textArea->setTextCursor(cursor);
    m_controls.textArea->ensureCursorVisible();
    playFrom(mark->seconds);
}

bool ToolCommands::playClickedUnclearMark() {
    const QString text = textOfDocument(m_controls.textArea->document()->toRawText());
    const auto mark = unclearMarkAt(text, m_controls.settings().unclearWord,
                                    m_controls.textArea->textCursor().selectionStart());
    if (!mark)
        return false;
    playFrom(mark->seconds);
    // As after the jump to a time mark: the next key typed goes in after the mark, not over it.
    if (!m_controls.player->url().isEmpty()) {
        QTextCursor cursor = m_controls.textArea->textCursor();
        cursor.setPosition(int(mark->start + mark->length));
        m_controls.textArea->setTextCursor(cursor);
    }
    return true;
}

void ToolCommands::playFrom(double seconds) {
    playbackSteered();
    if (m_controls.player->url().isEmpty())
        return;
    m_controls.player->setCurrentPosition(seconds);
    m_controls.player->play();
}

void ToolCommands::toggleReplayLoop() {
    if (m_loop) {
        endLoop();
        return;
    }
    if (m_controls.player->url().isEmpty())
        return;
    m_flow.playbackSteered();
    m_loop = replayLoopBounds(m_controls.player->currentPosition(), m_controls.settings().loopSeconds);
    m_controls.player->setCurrentPosition(m_loop->start);
    m_controls.player->play();
    m_loopSeekedAt = QDateTime::currentMSecsSinceEpoch();
    m_loopTimer.start();
    m_controls.showNote(kLoopNote, replayLoopNote(*m_loop), 0);
}

void ToolCommands::keepLooping() {
    if (!m_loop)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_loopSeekedAt < kSeekSettleMs)
        return;
    const bool playing = m_controls.player->playState() == MediaPlayer::Playing;
    switch (loopTurn(*m_loop, playing, m_controls.player->currentPosition())) {
    case LoopTurn::Wait:
        return;
    case LoopTurn::End:
        endLoop();
        return;
    case LoopTurn::Restart:
        break;
    }
    m_controls.player->setCurrentPosition(m_loop->start);
    m_controls.player->play();
    m_loopSeekedAt = now;
}

void ToolCommands::endLoop() {
    if (!m_loop)
        return;
    m_loop.reset();
    m_loopTimer.stop();
    m_controls.showNote(kLoopNote, {}, 0);
}

void ToolCommands::playbackSteered() {
    endLoop();
    m_flow.playbackSteered();
}

void ToolCommands::toggleSlowSpeed() {
    const double current = m_controls.speed();
    m_controls.stepSpeed(m_slow.toggle(current, m_controls.settings().slowSpeed) - current);
}

void ToolCommands::typeLineBreak() {
    insert(QStringLiteral("\r\n"));
    m_flow.typed(QStringLiteral("\r\n"), loopRuns());
}

void ToolCommands::settingsChanged() {
    m_flow.setSettings(m_controls.settings());
}

void ToolCommands::showCount() {
    const QString text = m_controls.textArea->document()->toRawText();
    m_controls.showNote(kCountNote,
                        unclearCountNote(countUnclearMarks(text, m_controls.settings().unclearWord)), 0);
}

void ToolCommands::showBriefly(const QString& note) {
    m_controls.showNote(kBriefNote, note, 0);
    m_briefTimer.start();
}

void ToolCommands::attachSettingsItem(QAction* item, QWidget* owner,
                                      std::function<void(const ToolSettings&)> save) {
    onChosen(item, [this, owner, save] {
        ToolsSettingsDialog dialog(m_controls.settings(), save, owner);
        dialog.exec();
        settingsChanged();
    });
}
