#include "timing/timing_commands.h"

#include "editor/transcript_edit.h"
#include "playback/media_player.h"
#include "timing/checked_place.h"
#include "timing/times_file.h"
#include "timing/typed_times.h"
#include "transcripts/whole_file.h"

#include <QAction>
#include <QFile>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// Often enough for a highlight that keeps up with the voice, seldom enough to stay off the keys.
constexpr int kFollowIntervalMs = 100;
// The view keeps to where the typist works for this long after a key or a caret move.
constexpr qint64 kTypistRestMs = 3000;

// Light amber: reads well behind black text, and unlike the selection's blue.
QColor followColour() {
    return QColor(255, 226, 140);
}

const QString kNoTimeNote = QStringLiteral("这里没有时间信息");

qsizetype textLength(const QTextDocument* document) {
    return document->characterCount() - 1;
}

// The change that turned `before` into `after`, as the units they do not share at either end; a
// character typed next to its like counts as typed at the caret (caret: from the line's start).
TextChange narrowed(qsizetype position, const QString& before, const QString& after, qsizetype caret) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && head < caret && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {position + head, before.size() - head - tail, after.size() - head - tail};
}

// Whether the text at position is what was typed; a typed line break stands as Qt's paragraph mark.
bool holds(const QTextDocument* document, qsizetype position, const QString& typed) {
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar expected =
            typed[i] == u'\r' || typed[i] == u'\n' ? QChar(QChar::ParagraphSeparator) : typed[i];
        if (document->characterAt(int(position + i)) != expected)
            return false;
    }
    return true;
}

} // namespace

TimingCommands::TimingCommands(TimingControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_settings(m_controls.settings())
    , m_times(textLength(m_controls.textArea->document())) {
    TranscriptEdit* text = m_controls.textArea;
    connect(text->document(), &QTextDocument::contentsChange, this, &TimingCommands::textChanged);
    connect(text, &TranscriptEdit::typed, this, &TimingCommands::typed);
    connect(text, &QPlainTextEdit::cursorPositionChanged, this, [this] { m_sinceTypist.start(); });
    text->installEventFilter(this);
    text->viewport()->installEventFilter(this);
    m_followTimer.setInterval(kFollowIntervalMs);
    connect(&m_followTimer, &QTimer::timeout, this, &TimingCommands::follow);
    m_followTimer.start();
}

void TimingCommands::textChanged(int position, int removed, int added) {
    const QTextDocument* document = m_controls.textArea->document();
    const qsizetype lengthAfter = textLength(document);
    m_pending.reset();
    ++m_changes;
    // The highlight's characters may stand elsewhere now: drawn again at the next turn.
    m_shown.clear();
    std::optional<TextChange> change = exactChange(position, removed, added, m_times.size(), lengthAfter);
    if (change && m_composedLine) {
        // Only what the composition really changed in its line, which Qt reports from the line's
        // start; a change reported anywhere else is exact already.
        const QTextBlock block = document->findBlock(int(m_composedLine->position));
        const qsizetype lineEnd = m_composedLine->position + m_composedLine->text.size();
        if (block.position() == m_composedLine->position && change->position == m_composedLine->position &&
            change->position + change->removed <= lineEnd + 1 &&
            block.text().size() - m_composedLine->text.size() == change->added - change->removed) {
            change = narrowed(m_composedLine->position, m_composedLine->text, block.text(),
                              m_composedLine->caret - m_composedLine->position);
            m_composedLine->text = block.text();
            m_composedLine->caret = change->position + change->added;
        } else {
            m_composedLine.reset();
        }
    }
    if (!change) {
        m_times = TextTimes(lengthAfter);
        return;
    }
    if (change->removed == 0 && change->added == 0)
        return;
    // A correction keeps its word's place; known before the edit takes the corrected characters.
    CharTime correction;
    if (change->added > 0 && m_times.timedCount() > 0) {
        const qsizetype lineStart = document->findBlock(int(change->position)).position();
        correction =
            typedCharacterTime(m_times, change->position, change->removed, lineStart, CharTime::none());
    }
    if (!m_times.replace(change->position, change->removed, change->added, CharTime::none())) {
        m_times = TextTimes(lengthAfter);
        return;
    }
    m_lastEdit = change->position;
    if (change->added > 0)
        m_pending = Pending{change->position, change->added, correction};
}

void TimingCommands::typed(const QString& text) {
    const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
    m_sinceTypist.start();
    // The typist's own edits say how far the correction has come; a draft coming in does not.
    if (m_times.draftCount() > 0)
        m_checked = checkedAfter(m_checked, m_times, m_lastEdit);
    // Only the edit that put in what was typed: not one that a command made before it.
    if (!pending || pending->added != text.size() || text.isEmpty() ||
        !holds(m_controls.textArea->document(), pending->position, text))
        return;
    const CharTime time = pending->correction.has() ? pending->correction : typingNow();
    if (time.has())
        m_times.replace(pending->position, pending->added, pending->added, time);
}

CharTime TimingCommands::typingNow() const {
    MediaPlayer& player = *m_controls.player;
    try {
        if (player.url().isEmpty())
            return CharTime::none();
        // Playing or paused, the character was typed to where playback stands: the player's state
        // is not asked on every key.
        const Listening listening = Listening::Playing;
        return typingTime(listening, player.currentPosition(), m_settings.typingLagSeconds);
    } catch (...) {
        // A player that does not answer gives the character no time; the typing goes on.
        return CharTime::none();
    }
}

void TimingCommands::setDraftTimes(int position, std::span<const CharTime> times) {
    m_pending.reset();
    m_times.replace(position, qsizetype(times.size()), times);
    ++m_changes;
}

void TimingCommands::transcriptSaved(const QString& path) {
    const QString timesPath = timesFilePath(path);
    // A file of times from before, of other text under that name, must not stay.
    if (m_times.timedCount() == 0 && !QFile::exists(timesPath))
        return;
    const QString text = m_controls.textArea->toPlainText();
    if (m_times.size() != text.size())
        return;
    const QString why = writeWholeFile(timesPath, timesFileBytes(text, m_times, m_checked));
    if (!why.isNull())
        m_controls.showNote(QStringLiteral("文字的时间信息未能保存：%1").arg(why));
}

void TimingCommands::transcriptLoaded(const QString& path) {
    m_pending.reset();
    m_checked.reset();
    QFile file(timesFilePath(path));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_controls.showNote(timesFileNote(TimesFileProblem::Damaged));
        return;
    }
    restoreTimes(file.readAll());
}

std::function<QByteArray()> TimingCommands::timesSnapshot() const {
    if (m_times.timedCount() == 0)
        return {};
    QString text = m_controls.textArea->toPlainText();
    if (m_times.size() != text.size())
        return {};
    return [text = std::move(text), times = m_times, checked = m_checked] {
        return timesFileBytes(text, times, checked);
    };
}

void TimingCommands::restoreTimes(const QByteArray& bytes) {
    m_pending.reset();
    TimesRead read = readTimesFile(bytes, m_controls.textArea->toPlainText());
    if (read.problem != TimesFileProblem::None) {
        m_controls.showNote(timesFileNote(read.problem));
        return;
    }
    if (read.times.size() != m_times.size())
        return;
    m_times = std::move(read.times);
    m_checked = read.checked;
    ++m_changes;
    emit checkedChanged();
}

std::optional<QString> TimingCommands::progressNote(double lengthSeconds) const {
    if (m_times.draftCount() == 0)
        return std::nullopt;
    return checkedNote(m_checked, lengthSeconds);
}

// The character under the point: the caret stands after it when the right half was clicked.
static int clickedCharacter(const QPlainTextEdit& text, const QTextCursor& caret, const QPoint& point) {
    if (caret.positionInBlock() == 0)
        return caret.position();
    QTextCursor before(caret);
    before.movePosition(QTextCursor::PreviousCharacter);
    const QRect left = text.cursorRect(before);
    const QRect right = text.cursorRect(caret);
    const bool onTheCharacterBefore =
        left.top() == right.top() && point.x() >= left.left() && point.x() < right.left();
    return onTheCharacterBefore ? before.position() : caret.position();
}

bool TimingCommands::playAt(int position) {
    const std::optional<TimedPosition> from = m_times.timeAtOrBefore(position);
    MediaPlayer& player = *m_controls.player;
    if (!from || player.url().isEmpty()) {
        m_controls.showNote(kNoTimeNote);
        return false;
    }
    m_controls.jumped();
    player.setCurrentPosition(secondsOf(from->time.centis));
    player.play();
    return true;
}

bool TimingCommands::playFromCaret() {
    return playAt(m_controls.textArea->textCursor().position());
}

void TimingCommands::settingsChanged() {
    m_settings = m_controls.settings();
    clearFollowing();
}

void TimingCommands::attachSettingsItem(QAction* item) {
    // Connected after the dialog's own slot: it reads what was just saved.
    connect(item, &QAction::triggered, this, [this] { settingsChanged(); });
}

bool TimingCommands::eventFilter(QObject* watched, QEvent* event) {
    TranscriptEdit* text = m_controls.textArea;
    if (watched == text && event->type() == QEvent::InputMethod) {
        const QTextBlock block = text->textCursor().block();
        m_composedLine = Line{block.position(), block.text(), text->textCursor().selectionStart()};
        // Over once the event has been handled.
        QMetaObject::invokeMethod(
            this, [this] { m_composedLine.reset(); }, Qt::QueuedConnection);
    } else if (watched == text->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            const QPoint point = mouse->position().toPoint();
            const QTextCursor caret = text->cursorForPosition(point);
            text->setTextCursor(caret);
            playAt(clickedCharacter(*text, caret, point));
            // Taken here: Qt would start a selection, or a drag.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TimingCommands::follow() {
    const auto mode = FollowMode(m_settings.followMode);
    const qsizetype followed = mode == FollowMode::Draft ? m_times.draftCount() : m_times.timedCount();
    // A text without such characters never asks the player.
    if (mode == FollowMode::Nothing || followed == 0) {
        clearFollowing();
        return;
    }
    MediaPlayer& player = *m_controls.player;
    std::optional<Centis> now;
    try {
        if (!player.url().isEmpty() && player.playState() == MediaPlayer::Playing)
            now = centisOf(player.currentPosition());
    } catch (...) {
        // Asked again at the next tick.
    }
    if (!now) {
        clearFollowing();
        return;
    }
    TranscriptEdit* text = m_controls.textArea;
    // The caret on words the recording has played counts as checked.
    if (m_times.draftCount() > 0) {
        const qsizetype caret = text->textCursor().position();
        const std::optional<TimedPosition> at = m_times.timeAtOrBefore(caret, true);
        if (at && at->time.centis <= *now) {
            const std::optional<Centis> checked = checkedAfter(m_checked, m_times, caret);
            if (checked != m_checked) {
                m_checked = checked;
                ++m_changes;
                emit checkedChanged();
            }
        }
    }
    const std::vector<PositionRange> ranges = m_times.following(*now, mode);
    if (ranges.empty()) {
        clearFollowing();
        return;
    }
    // Drawn again only when they changed: the text area repaints for every new set.
    if (ranges != m_shown) {
        QList<QTextEdit::ExtraSelection> shown;
        for (const PositionRange& range : ranges) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(text->document());
            selection.cursor.setPosition(int(range.start));
            selection.cursor.setPosition(int(range.end), QTextCursor::KeepAnchor);
            selection.format.setBackground(followColour());
            shown.append(selection);
        }
        text->setExtraSelections(shown);
        m_shown = ranges;
        m_following = true;
    }
    if (m_sinceTypist.isValid() && m_sinceTypist.elapsed() < kTypistRestMs)
        return;
    // Into view, the words in the middle; the caret stays where the typist left it. The scroll bar
    // counts lines, and lines far off are not laid out: their places come from the line counts.
    const int start = int(ranges.front().start);
    const QTextBlock block = text->document()->findBlock(start);
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line += std::max(0, layout->lineForTextPosition(start - block.position()).lineNumber());
    const int lineHeight = std::max(1, text->cursorRect().height());
    const int visible = std::max(1, text->viewport()->height() / lineHeight);
    QScrollBar* scroll = text->verticalScrollBar();
    if (line < scroll->value() || line >= scroll->value() + visible)
        scroll->setValue(line - visible / 2);
}

void TimingCommands::clearFollowing() {
    m_shown.clear();
    if (!m_following)
        return;
    m_following = false;
    m_controls.textArea->setExtraSelections({});
}
