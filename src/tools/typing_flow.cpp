#include "tools/typing_flow.h"

#include "editor/transcript_edit.h"
#include "playback/media_player.h"
#include "tools/replay_loop.h"
#include "tools/time_mark_rules.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// The note of how far the marks have come follows the text once the typing rests, as the count
// of unclear marks does.
constexpr int kProgressDelayMs = 400;

const QString kPauseNote = QStringLiteral("typingPause");
const QString kProgressNote = QStringLiteral("progress");
// "边打边停" stands with the lasting states, the progress with the passing notes before them.
constexpr int kPausePlace = 1;
constexpr int kProgressPlace = 0;

} // namespace

TypingFlow::TypingFlow(TypingFlowControls controls, QObject* parent)
    : QObject(parent)
    , m_controls(std::move(controls))
    , m_marks(m_controls.textArea->document()) {
    m_clock.start();
    m_resumeTimer.setSingleShot(true);
    m_resumeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_resumeTimer, &QTimer::timeout, this, [this] { lookAtPause(); });
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(kProgressDelayMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
    connect(m_controls.textArea->document(), &QTextDocument::contentsChanged, &m_progressTimer,
            qOverload<>(&QTimer::start));
    connect(m_controls.player, &MediaPlayer::recordingChanged, this, [this] {
        playbackSteered();
        m_controls.showNote(kProgressNote, {}, kProgressPlace);
    });
    connect(m_controls.player, &MediaPlayer::loaded, this, [this] { showProgress(); });
}

void TypingFlow::setSettings(const ToolSettings& settings) {
    m_settings = settings;
    m_controls.showNote(kPauseNote, settings.typingPause ? QStringLiteral("边打边停") : QString(),
                        kPausePlace);
}

void TypingFlow::typed(const QString& text, bool looping) {
    // The player is asked only while the typist wants the pause, or one of its own waits.
    if (m_settings.typingPause || m_pause.holdsPause()) {
        try {
            MediaPlayer& player = *m_controls.player;
            const int state = player.url().isEmpty() ? int(MediaPlayer::Undefined) : player.playState();
            const TypingPause::Typing typing{m_settings.typingPause, m_settings.resumeDelayMs,
                                             state == MediaPlayer::Playing, state == MediaPlayer::Paused,
                                             looping};
            if (m_pause.typed(m_clock.elapsed(), typing) == TypingPause::Turn::Pause)
                player.pause();
        } catch (...) {
            // A player that does not answer is left as it is; the typing goes on.
            m_pause.forget();
        }
        if (m_pause.holdsPause())
            m_resumeTimer.start(m_settings.resumeDelayMs);
    }
    if (m_settings.periodicMarkMinutes > 0 && endsSentence(text))
        placePeriodicMark();
}

void TypingFlow::lookAtPause() {
    try {
        const bool paused = m_controls.player->playState() == MediaPlayer::Paused;
        if (m_pause.look(m_clock.elapsed(), paused) == TypingPause::Turn::Resume)
            m_controls.resume();
    } catch (...) {
        m_pause.forget();
    }
    // A timer may wake a little early: the rest of the wait.
    if (const auto at = m_pause.resumeAt())
        m_resumeTimer.start(int(std::max<qint64>(1, *at - m_clock.elapsed())));
}

void TypingFlow::playbackSteered() {
    m_pause.forget();
    m_resumeTimer.stop();
}

void TypingFlow::placePeriodicMark() {
    MediaPlayer& player = *m_controls.player;
    if (player.url().isEmpty())
        return;
    double position = 0;
    try {
        position = player.currentPosition();
    } catch (...) {
        return;
    }
    TranscriptEdit* text = m_controls.textArea;
    const int caret = text->textCursor().selectionStart();
    if (!periodicMarkDue(position, m_marks.lastBefore(caret), m_settings.periodicMarkMinutes))
        return;
    const QString mark = paragraphMark(position, m_settings.paragraphMarkLead);
    const bool composing = text->composing();
    text->insertAsTyped(mark);
    m_placed.reset();
    // While an input method composes, the mark goes in after what it commits: not where it
    // could be taken back.
    if (!composing) {
        const int end = text->textCursor().position();
        m_placed = PlacedMark{end - int(mark.size()), end, m_marks.changes()};
    }
}

void TypingFlow::takeBackPeriodicMark() {
    const auto placed = std::exchange(m_placed, std::nullopt);
    TranscriptEdit* text = m_controls.textArea;
    if (!placed || placed->changes != m_marks.changes() || text->composing())
        return;
    QTextCursor cursor = text->textCursor();
    if (cursor.hasSelection() || cursor.position() != placed->end)
        return;
    cursor.setPosition(placed->start);
    cursor.setPosition(placed->end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    text->setTextCursor(cursor);
}

void TypingFlow::showProgress() {
    double length = 0;
    try {
        length = m_controls.player->url().isEmpty() ? 0 : m_controls.player->duration();
    } catch (...) {
        // Shown again at the next change.
    }
    if (const std::optional<QString> draft =
            m_controls.draftProgress ? m_controls.draftProgress(length) : std::nullopt) {
        m_controls.showNote(kProgressNote, *draft, kProgressPlace);
        return;
    }
    m_controls.showNote(kProgressNote, length > 0 ? progressNote(m_marks.greatest(), length) : QString(),
                        kProgressPlace);
}
