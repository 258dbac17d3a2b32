#pragma once

#include "timing/text_times.h"
#include "tools/tools_settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class MediaPlayer;
class QAction;
class TranscriptEdit;

// What the times of the text work with.
struct TimingControls {
    TranscriptEdit* textArea = nullptr;
    MediaPlayer* player = nullptr;
    // The typist's lag behind the voice and which characters follow it ([听打]).
    std::function<ToolSettings()> settings;
    // A passing note on the player strip; empty clears it.
    std::function<void(const QString& note)> showNote;
    // The typist jumped to a word: the replay loop ends, a pause that typing made is theirs.
    std::function<void()> jumped;
};

// The times of the text area's characters, kept through every edit: the draft's from the
// recogniser, typed characters' from the player's position less the typist's lag, corrections
// inside a draft from the word they correct. Ctrl+click or the key 听此处 plays a word from its
// time, and while the recording plays the characters said just now are highlighted.
class TimingCommands : public QObject {
    Q_OBJECT

public:
    explicit TimingCommands(TimingControls controls, QObject* parent = nullptr);

    // The draft's characters just inserted at position take the recogniser's times.
    void setDraftTimes(int position, std::span<const CharTime> times);
    const TextTimes& times() const { return m_times; }

    // Plays from the time of the character at position, or of the nearest timed one before it;
    // the strip says so where none is. False where nothing plays.
    bool playAt(int position);
    // The same from the caret (the key 听此处).
    bool playFromCaret();

    // The text was saved as that transcript: its times go into the times file beside it, whole or
    // not at all. A text without times writes none.
    void transcriptSaved(const QString& path);
    // That transcript's text replaced the text: its times come back from the file beside it,
    // those of lines changed elsewhere left out; a damaged file is passed over with a note.
    void transcriptLoaded(const QString& path);

    // For the journal: counts every change of the times (or of how far the correction has come),
    // so that their copy beside the journal is written again only when it is stale.
    quint64 changes() const { return m_changes; }
    // The times file's bytes of the text as it is now, made when called from copies taken now (so
    // that another thread may make them); none for a text without times.
    std::function<QByteArray()> timesSnapshot() const;
    // A text brought back from the journal takes the times kept with it, those of lines changed
    // since left out; damaged bytes are passed over with a note, as a damaged times file is.
    void restoreTimes(const QByteArray& bytes);

    // Where the text holds a draft, "已校对至 …": how far the typist has worked through it, by
    // the recording's length (empty before they have). None for a text without a draft.
    std::optional<QString> progressNote(double lengthSeconds) const;

    // [听打] changed: the lag and the following go by it from now on.
    void settingsChanged();
    // After the dialog 听打工具 of that item has closed, its choices apply.
    void attachSettingsItem(QAction* item);

signals:
    // How far the correction has come moved on, or came with a transcript's times.
    void checkedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(int position, int removed, int added);
    void typed(const QString& text);
    CharTime typingNow() const;
    void follow();
    void clearFollowing();

    TimingControls m_controls;
    ToolSettings m_settings;
    TextTimes m_times;
    // How far the correction of a draft has come, kept with the times.
    std::optional<Centis> m_checked;
    quint64 m_changes = 0;
    // The last edit, until the typing signal says whether the typist typed it.
    struct Pending {
        qsizetype position = 0;
        qsizetype added = 0;
        CharTime correction; // none: the time of typing
    };
    std::optional<Pending> m_pending;
    qsizetype m_lastEdit = 0; // where the last edit was
    // The caret's line as an input method event began: Qt reports its composition as a change of
    // the whole line, which would take the line's times away.
    struct Line {
        qsizetype position = 0;
        QString text;
        qsizetype caret = 0; // where it composes
    };
    std::optional<Line> m_composedLine;
    QTimer m_followTimer;
    // Since the typist last typed or moved the caret: the view follows the voice only after a rest.
    QElapsedTimer m_sinceTypist;
    bool m_following = false;           // a highlight stands
    std::vector<PositionRange> m_shown; // its ranges, while the text is as it was
};
