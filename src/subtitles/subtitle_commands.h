#pragma once

#include "subtitles/subtitle_cues.h"

#include <QString>

#include <functional>
#include <optional>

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
};

// The real save dialog: title 导出字幕, the SubRip and WebVTT filters; a change of filter changes
// the suffix of the typed name.
std::optional<ChosenSubtitleFile> chooseSubtitleFileInDialog(QWidget* parent, const QString& suggestedPath);

// Exports the text area's time marks as subtitles.
class SubtitleCommands {
public:
    explicit SubtitleCommands(SubtitleControls controls);

    // Asks for a file and writes the subtitles there whole. No time mark: a notice and no dialog.
    void exportSubtitles();

private:
    SubtitleControls m_controls;
};
