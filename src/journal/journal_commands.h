#pragma once

#include "journal/journal_writer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class MediaPlayer;
struct StoredJournal;
class QPlainTextEdit;
class QWidget;

// What the journal works with.
struct JournalControls {
    QPlainTextEdit* textArea = nullptr; // the text it keeps
    MediaPlayer* player = nullptr;      // its URL is the recording path
    QWidget* owner = nullptr;           // owns the boxes and the list of unsaved texts
    // Shows a standing note in the player strip's line; an empty text clears it.
    std::function<void(const QString&)> showProblem;
    // Opens a recording as 加载音视频 does, without its success notice.
    std::function<void(const QString& path)> openRecording;
    // Shows a note in the player strip's line until the next recording opens; empty clears it.
    std::function<void(const QString&)> showRestoreNote;
    // Where the typist stands in the recording open now, once it was played; nothing before.
    std::function<std::optional<JournalPlace>()> place;
    // A restored text's place in its recording, open again: Ctrl+J goes there.
    std::function<void(const QString& recording, const JournalPlace& place)> restorePlace;
    // The times of the text go beside the journal: a count that moves on whenever they change, the
    // times file's bytes of the text as it is now (none for a text without times), and a restored
    // text taking back the bytes kept with it. Without them a restored text comes back without times.
    std::function<quint64()> timesChanges;
    std::function<TimesBytes()> timesSnapshot;
    std::function<void(const QByteArray&)> restoreTimes;
};

// Nothing typed is lost: every change of the text area goes into this run's journal on disk
// (written on a thread of its own within a fraction of a second), a clean end keeps the journal
// only when its text was not saved, and the texts of earlier runs can be brought back: at start
// when a run did not end cleanly, and at any time from the list of unsaved texts. Where the typist
// stood in the recording goes with the text, so that a text brought back is picked up there.
class JournalCommands : public QObject {
    Q_OBJECT

public:
    // An empty folder keeps no journal (for tests and benchmarks that do not look at it).
    JournalCommands(JournalControls controls, const QString& folder);
    // Writes what is pending. Without endRun() the journal stays as after a crash.
    ~JournalCommands() override;
    // Its menu item (the list of unsaved texts) opens it.
    void attachMenuItem(QAction* item);

    // The text area's document changed (its contentsChange signal).
    void recordChange(int position, int removed, int added);
    // The text area's text was saved to, or loaded from, this transcript file.
    void textStored(const QString& transcriptPath);
    // The text area's text is about to be replaced whole: an unsaved text is set aside first.
    void textAboutToBeReplaced();
    // The text area holds text that differs from the text last saved or loaded.
    bool textIsUnsaved() const;
    // The run ends cleanly (the close confirmed, the desktop session ending).
    void endRun();
    // Before the window closes: true when nothing unsaved would be lost, or the typist agrees to
    // close although the journal cannot be written and so cannot keep the unsaved text.
    bool mayClose();

    // At start: offers the newest unsaved text of a run that did not end cleanly.
    void offerRecovery();
    // The list of unsaved texts, to bring one back.
    void showUnsavedTexts();

    // Hands what is pending to the writer at once.
    void flush();
    QString journalPath() const { return m_path; }
    const JournalWriter* writer() const { return m_writer.get(); }

    static QString problemText();
    static QString closeUnprotectedQuestion();

private:
    void queue(JournalOp op);
    // The place into the pending records when it moved since it was last journaled; true then.
    bool notePlace();
    // Hands the times of the text to the writer when they changed since they were last handed.
    void noteTimes();
    QString currentText() const;
    // Puts a text of an earlier run into the text area, with its recording when that still
    // exists; its journal goes once this one holds the text.
    void restore(const StoredJournal& journal, const JournalState& state);
    // Whether the text is the newest transcript of its recording: saved, though the run ended
    // before its journal could say so.
    static bool isNewestTranscript(const JournalState& state);
    void healthChanged(bool writing);

    JournalControls m_controls;
    QString m_folder;
    QString m_path;
    std::shared_ptr<std::atomic<int>> m_serial;
    std::unique_ptr<JournalWriter> m_writer;
    std::vector<JournalOp> m_pending;
    QTimer m_flushTimer;
    QTimer m_placeTimer;
    QTimer m_timesTimer;
    std::optional<quint64> m_journaledTimes; // the count of changes of the times written last
    bool m_timesKept = false;                // a times file stands beside the journal
    qsizetype m_length = 0;                  // the text's length as the journal knows it
    QByteArray m_storedPrint;                // fingerprint of the text last saved or loaded
    QString m_journaledRecording;
    std::optional<JournalPlace> m_journaledPlace; // in m_journaledRecording
    bool m_ended = false;
    bool m_writing = true;    // the journal is being written
    bool m_restoring = false; // the text area takes a restored text, journaled as a whole
};
