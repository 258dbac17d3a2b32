#include "subtitles/subtitle_commands.h"

#include "playback/media_player.h"
#include "subtitles/export_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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
        return std::llround(std::max(0.0, player.duration()) * 1000);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

std::optional<ChosenSubtitleFile> chooseSubtitleFileInDialog(QWidget* parent, const QString& suggestedPath,
                                                             const QString& folderSettingsPath) {
    QFileDialog dialog(parent, QStringLiteral("导出字幕"));
    dialog.setObjectName(QStringLiteral("SubtitlesSaveDialog"));
    // Qt's own dialog, as the program's other file dialogs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kSrtFilter, kVttFilter});
    dialog.setDefaultSuffix(suffixOf(SubtitleFormat::Srt));
    if (suggestedPath.isEmpty()) {
        if (const QString folder = lastDialogFolder(folderSettingsPath); !folder.isEmpty())
            dialog.setDirectory(folder);
    } else {
        dialog.selectFile(suggestedPath);
    }
    if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = suffixOf(filter == kVttFilter ? SubtitleFormat::WebVtt : SubtitleFormat::Srt);
        dialog.setDefaultSuffix(suffix);
        // The typed name follows the filter when it carries the other format's suffix.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QString typed = name->text();
            if (subtitleFormatFor(typed, SubtitleFormat::Srt) !=
                subtitleFormatFor(typed, SubtitleFormat::WebVtt))
                return; // no subtitle suffix: the default suffix does it
            name->setText(typed.left(typed.size() - 3) + suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty())
        return std::nullopt;
    rememberDialogFolder(folderSettingsPath, QFileInfo(path).absolutePath());
    return ChosenSubtitleFile{QDir::toNativeSeparators(path), dialog.selectedNameFilter() == kVttFilter
                                                                  ? SubtitleFormat::WebVtt
                                                                  : SubtitleFormat::Srt};
}

SubtitleCommands::SubtitleCommands(SubtitleControls controls)
    : m_controls(std::move(controls)) {}

void SubtitleCommands::exportSubtitles() {
    const QString text = m_controls.textArea->toPlainText();
    if (!hasTimeMark(text)) {
        m_controls.notice(QStringLiteral("文本中没有时间标记（如 -00:01:23-），无法导出字幕。"));
        return;
    }
    const QString recording = m_controls.player->url();
    QString suggested;
    if (!recording.isEmpty()) {
        const QFileInfo info(recording);
        suggested = QDir::toNativeSeparators(info.absoluteDir().filePath(
            info.completeBaseName() + QStringLiteral(".") + suffixOf(SubtitleFormat::Srt)));
    }
    const std::optional<ChosenSubtitleFile> chosen =
        m_controls.chooseFile ? m_controls.chooseFile(suggested)
                              : chooseSubtitleFileInDialog(m_controls.textArea->window(), suggested,
                                                           m_controls.dialogFolderSettings);
    if (!chosen)
        return;
    const SubtitleFormat format = subtitleFormatFor(chosen->path, chosen->filter);
    const SubtitleCueList cues = subtitleCues(text, recordingLengthMs(*m_controls.player));
    if (!writeExportFile(chosen->path, subtitleFileBytes(cues.cues, format)).isNull()) {
        m_controls.notice(QStringLiteral("导出字幕失败！"));
        return;
    }
    if (cues.pastTheEnd > 0)
        m_controls.notice(QStringLiteral("有 %1 个时间标记超出录音长度，未导出。").arg(cues.pastTheEnd));
}
