/*
 * Drives the subtitle export. It checks that the text holds a usable draft or time marks, suggests
 * a name beside the recording, and asks for a file through the injected chooser or the shared
 * export dialog. It then turns the text into cues clipped to the recording's length and writes
 * them whole. Every notice goes through the controls' callback.
 */
#include "subtitles/subtitle_commands.h"

#include "notices/notices.h"
#include "playback/media_player.h"
#include "timing/timed_cues.h"
#include "transcripts/export_dialog.h"
#include "transcripts/export_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <cmath>
#include <exception>

namespace {

const QString kSrtFilter = QStringLiteral("SRT 字幕 (*.srt)");
const QString kVttFilter = QStringLiteral("WebVTT 字幕 (*.vtt)");

QString suffixOf(SubtitleFormat format) {
    return format == SubtitleFormat::Srt ? QStringLiteral("srt") : QStringLiteral("vtt");
}

// The recording's length in milliseconds; 0 while unknown or when the player cannot tell.
qint64 recordingLengthMs(const MediaPlayer& player) {
    try {
        // Negative durations count as 0, and a player that throws reads as an unknown length
        // instead of ending the export.
        return std::llround(std::max(0.0, player.duration()) * 1000);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::optional<ChosenSubtitleFile> chooseSubtitleFileInDialog(QWidget* parent, const QString& suggestedPath,
                                                             const QString& folderSettingsPath) {
    // Any filter but the WebVTT one counts as SubRip.
    const auto formatOf = [](const QString& type) {
        return type == kVttFilter ? SubtitleFormat::WebVtt : SubtitleFormat::Srt;
    };
    const std::optional<ChosenExport> chosen =
        chooseExportFile(parent,
                         {QStringLiteral("导出字幕"),
                          QStringLiteral("SubtitlesSaveDialog"),
                          {kSrtFilter, kVttFilter},
                          kSrtFilter,
                          [&](const QString& type) { return suffixOf(formatOf(type)); }},
                         suggestedPath, folderSettingsPath);
    if (!chosen)
        return std::nullopt;
    return ChosenSubtitleFile{chosen->path, formatOf(chosen->type)};
}

SubtitleCommands::SubtitleCommands(SubtitleControls controls)
    : m_controls(std::move(controls)) {}

void SubtitleCommands::exportSubtitles() {
    const QString text = m_controls.textArea->toPlainText();
    const TextTimes* times = m_controls.times ? m_controls.times() : nullptr;
    // The draft's times are used only when they hold a draft and have exactly as many entries as
    // the text has characters; otherwise the time marks decide.
    const bool drafted = times && times->draftCount() > 0 && times->size() == text.size();
    if (!drafted && !hasTimeMark(text)) {
        m_controls.notice(QStringLiteral("文本中没有时间标记（如 -00:01:23-），无法导出字幕。"));
        return;
    }
    const QString recording = m_controls.player->url();
    QString suggested;
    if (!recording.isEmpty()) {
        const QFileInfo info(recording);
        // A recording at C:/rec/talk.part.mp3 gives talk.part.srt in the same folder, with native
        // separators.
        suggested = QDir::toNativeSeparators(info.absoluteDir().filePath(
            info.completeBaseName() + QStringLiteral(".") + suffixOf(SubtitleFormat::Srt)));
    }
    const std::optional<ChosenSubtitleFile> chosen =
        m_controls.chooseFile ? m_controls.chooseFile(suggested)
                              : chooseSubtitleFileInDialog(m_controls.textArea->window(), suggested,
                                                           m_controls.dialogFolderSettings);
    if (!chosen)
        return;
    // A typed .srt or .vtt suffix outranks the filter chosen.
    const SubtitleFormat format = subtitleFormatFor(chosen->path, chosen->filter);
    const qint64 length = recordingLengthMs(*m_controls.player);
    const SubtitleCueList cues =
        drafted ? timedSubtitleCues(text, *times, length) : subtitleCues(text, length);
    // A non-null result from the write is its error, and nothing more is reported then.
    if (!writeExportFile(chosen->path, subtitleFileBytes(cues.cues, format)).isNull()) {
        m_controls.notice(QStringLiteral("导出字幕失败！"));
        return;
    }
    // Marks beyond the recording are reported only after the file was written.
    if (cues.pastTheEnd > 0)
        m_controls.notice(QStringLiteral("有 %1 个时间标记超出录音长度，未导出。").arg(cues.pastTheEnd));
}

void SubtitleCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { exportSubtitles(); });
}
