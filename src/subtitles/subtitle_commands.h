#pragma once

#include "subtitles/subtitle_cues.h"
#include "timing/text_times.h"
#include "transcripts/dialog_folder.h"

#include <QString>

#include <functional>
#include <optional>

class QAction;
class MediaPlayer;
class QPlainTextEdit;
class QWidget;

// The name chosen in the export dialog, and the filter chosen with it.
struct ChosenSubtitleFile {
    QString path;
    SubtitleFormat filter = SubtitleFormat::Srt;
};

// Shows the export dialog, suggesting suggestedPath (may be empty); nothing when cancelled.
using ChooseSubtitleFile = std::function<std::optional<ChosenSubtitleFile>(const QString& suggestedPath)>;

// What the subtitle export works with.
struct SubtitleControls {
    QPlainTextEdit* textArea = nullptr; // the text with its time marks
    MediaPlayer* player = nullptr;      // the recording: its path and length
    std::function<void(const QString&)> notice;
    // Empty: the real save dialog, modal over the text area's window.
    ChooseSubtitleFile chooseFile;
    // Where the real dialog, as the program's other file dialogs, keeps the folder last used.
    QString dialogFolderSettings = dialogFolderSettingsPath();
    // The times of the text's characters; where it holds a recognised draft, the cues follow the
    // draft's times instead of the time marks alone. None: the time marks.
    std::function<const TextTimes*()> times = {};
};

// The real save dialog: title 导出字幕, the SubRip and WebVTT filters, no places bar; a change of
// filter changes the suffix of the typed name; an existing name is replaced only after Qt's own
// question. Without a suggested name it opens in the folder the file dialogs last used (kept at
// folderSettingsPath), and the folder chosen becomes that folder.
std::optional<ChosenSubtitleFile> chooseSubtitleFileInDialog(QWidget* parent, const QString& suggestedPath,
                                                             const QString& folderSettingsPath);

// Exports the text area's time marks as subtitles.
class SubtitleCommands {
public:
    explicit SubtitleCommands(SubtitleControls controls);
    // Its menu item (导出字幕) opens it.
    void attachMenuItem(QAction* item);

    // Asks for a file and writes the subtitles there whole, replacing what has the name (a link
    // itself, never its target). A text with a draft is cut by the draft's times, else by its time
    // marks. Neither: a notice and no dialog. Cues past the recording's end: a notice of how many
    // were left out.
    void exportSubtitles();

private:
    SubtitleControls m_controls;
};
