#pragma once

#include "transcripts/dialog_folder.h"
#include "transcripts/file_dialogs.h"
#include "transcripts/recording_player.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_folder.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class UnsavedMark;

// What the transcripts commands work with.
struct TranscriptControls {
    TranscriptControls(QPlainTextEdit* memo, QListWidget* list, QLabel* savedLabel, QTimer* clockTimer,
                       RecordingPlayer player, std::function<void(const QString&)> notice)
        : memo(memo)
        , list(list)
        , savedLabel(savedLabel)
        , clockTimer(clockTimer)
        , player(std::move(player))
        , notice(std::move(notice)) {}

    QPlainTextEdit* memo;   // Memo1, the text area
    QListWidget* list;      // ListBox1, the transcript list
    QLabel* savedLabel;     // Label17
    QTimer* clockTimer;     // Timer1, switched on by opening a recording
    RecordingPlayer player; // holds the recording path
    std::function<void(const QString&)> notice;
    // Empty: the real file dialogs, modal over the text area's window.
    ChooseFile chooseFile;
    // Where the real dialogs keep the folder last used.
    QString dialogFolderSettings = dialogFolderSettingsPath();
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // How long opening a recording waits for the player to accept or refuse it.
    int openingWait = 5000; // milliseconds
    PathRules pathRules = PathRules::platform();
    // Told after the text area's text was saved to, or loaded from, a transcript file.
    std::function<void(const QString& path)> stored;
    // Told after the text area's text was written to a transcript file, and after a transcript
    // file's text replaced it: what is kept beside the transcript goes and comes with it.
    std::function<void(const QString& path)> saved;
    std::function<void(const QString& path)> loaded;
    // Told just before a load replaces the text area's text whole, and before another recording
    // opens: an unsaved text is set aside then, under the recording it was typed to.
    std::function<void()> replacing;
    // Whether the text area's text differs from the text last saved or loaded.
    std::function<bool()> unsaved;
    // Shows the note that the text changed since it was last saved or loaded; empty clears it.
    std::function<void(const QString&)> showUnsaved;
};

// Recordings and transcript files: opening a recording, saving the text area as a new stamped
// transcript beside it, listing the transcripts newest first and loading them.
class TranscriptCommands {
public:
    explicit TranscriptCommands(TranscriptControls controls);
    ~TranscriptCommands();

    // Open a recording (N8Click). Failures of its own steps end in a notice. Before another
    // recording than the one loaded opens over an unsaved text, the typist is asked; No changes
    // nothing.
    void openRecording();
    // Opens that recording as openRecording() does once it is chosen: over an unsaved text the
    // typist is asked first. True once the recording is open.
    bool openChosenRecording(const QString& path);
    // Opens that recording as openRecording() does and returns once the player has accepted it
    // (true) or refused it, or has not answered in time (false); the window answers meanwhile.
    // Only an accepted recording gets its transcript folder and the refresh. announce: the
    // outcome is told in a notice, the success or "加载音视频文件失败！"; without it the caller
    // tells it. When it replaces another recording, the text area then shows the new one's
    // newest transcript, or nothing when it has none; an unsaved text was set aside first.
    bool openRecordingFile(const QString& path, bool announce);
    static QString leaveUnsavedQuestion();
    // Load any chosen file into the text area (N9Click). Failures escape to the caller.
    void loadChosenFile();
    // Save the text area as a new transcript file and refresh the list (BitBtn10Click).
    void save();
    // Writes the text area's text, in a transcript's format, to a file the typist names, so that
    // a text whose transcript folder cannot be written can still be put somewhere. Its own
    // failures end in a notice; the text area and the list stay as they are.
    void saveAs();
    // Load the selected entry of the list (ListBox1Click). Failures escape to the caller.
    void loadSelectedEntry();
    // Rebuild the list and load its first entry (Action1Execute). Every failure is dropped.
    void refresh();

    // The transcript folder of the recording path that the player holds now.
    QString TranscriptFolderPath() const;
    // Puts the names of the folder's transcript files at the top of the list, newest first.
    void ListTranscriptFiles(const QString& folder);
    // Replaces the text area's text with the file's text, but only when the two differ.
    // Throws on failure and then leaves the text area as it was.
    void LoadTranscriptText(const QString& path);

    void setFileChooser(ChooseFile chooser);

private:
    void refreshList(bool loadFirstEntry);
    void loadText(const QString& path, Links links);
    QString textAreaText() const;
    // The text was saved to, or loaded from, that file.
    void textStored(const QString& path);
    // Whether path is a recording other than the one loaded (none loaded, or one the player could
    // not open: no other).
    bool replacesRecording(const QString& path) const;

    TranscriptControls m_controls;
    std::unique_ptr<FileDialogs> m_dialogs;
    std::unique_ptr<UnsavedMark> m_unsavedMark;
};
