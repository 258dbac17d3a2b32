/*
 * Exports the text as a document. The path runs from the text, the recording and the names kept
 * beside it, through DeliveryDialog and then the save dialog, to building and writing the file.
 * Saving the choices and the names only gives a notice when it fails. A failure to build or write
 * the document ends the command with a notice. When the dialog asks for the check, what it held is
 * parked in m_unfinished. It comes back at the next export of the same recording, and any export
 * clears it.
 */
#include "delivery/delivery_commands.h"

#include "delivery/delivery_dialog.h"
#include "delivery/document_files.h"
#include "delivery/script_conversion.h"
#include "notices/notices.h"
#include "playback/media_player.h"
#include "transcripts/export_dialog.h"
#include "transcripts/export_file.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <exception>

namespace {

// Each label is both offered in the dialog and compared back by typeOfFilter, so its exact text
// alone identifies the type.
const QString kDocxType = QStringLiteral("Word 文档 (*.docx)");
const QString kOdtType = QStringLiteral("OpenDocument 文本 (*.odt)");
const QString kTxtType = QStringLiteral("纯文本 UTF-8 (*.txt)");

// Txt breaks out to the final return, which also serves any value outside the enum.
QString typeFilter(DeliveryFormat format) {
    switch (format) {
    case DeliveryFormat::Docx:
        return kDocxType;
    case DeliveryFormat::Odt:
        return kOdtType;
    case DeliveryFormat::Txt:
        break;
    }
    return kTxtType;
}

// Any label not matched, the empty string included, gives Docx.
DeliveryFormat typeOfFilter(const QString& filter) {
    if (filter == kOdtType)
        return DeliveryFormat::Odt;
    if (filter == kTxtType)
        return DeliveryFormat::Txt;
    return DeliveryFormat::Docx;
}

// The recording's length in seconds; 0 while unknown or when the player cannot tell.
double recordingSeconds(const MediaPlayer& player) {
    // An empty URL gives 0 without asking the player for a duration at all.
    try {
        return player.url().isEmpty() ? 0.0 : player.duration();
    } catch (const std::exception&) {
        return 0.0;
    }
}

// The names kept in the file; none when it is missing, no regular file or unreadable.
SpeakerNames keptSpeakerNames(const QString& path) {
    // An empty path, as speakerNamesPath gives without a transcript folder, reads nothing.
    if (path.isEmpty())
        return {};
    try {
        return speakerNamesOf(readTranscriptFile(path, Links::Refuse).toUtf8());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QString DeliveryCommands::speakerNamesPath(const QString& recordingPath) {
    const PathRules rules = PathRules::platform();
    const QString folder = TranscriptFolderPath(recordingPath, rules);
    return folder.isEmpty() ? QString() : pathInFolder(folder, speakerNamesFileName(), rules);
}

// The lambda gives the suffix for whichever type is selected, so the typed name follows a change
// of type. The type returned is mapped back from the selected label.
std::optional<ChosenDeliveryFile> chooseDeliveryFileInDialog(QWidget* parent, const QString& suggestedPath,
                                                             DeliveryFormat type,
                                                             const QString& folderSettingsPath) {
    const std::optional<ChosenExport> chosen =
        chooseExportFile(parent,
                         {QStringLiteral("保存导出的文稿"),
                          QStringLiteral("DeliverySaveDialog"),
                          {kDocxType, kOdtType, kTxtType},
                          typeFilter(type),
                          [](const QString& filter) { return deliverySuffix(typeOfFilter(filter)); }},
                         suggestedPath, folderSettingsPath);
    if (!chosen)
        return std::nullopt;
    return ChosenDeliveryFile{chosen->path, typeOfFilter(chosen->type)};
}

DeliveryCommands::DeliveryCommands(DeliveryControls controls)
    : m_controls(std::move(controls)) {}

void DeliveryCommands::exportDocument() {
    const QString recording = m_controls.player->url();
    const QString text = m_controls.textArea->toPlainText();
    const QString namesPath = speakerNamesPath(recording);
    const SpeakerNames kept = keptSpeakerNames(namesPath);
    DeliverySettings settings = m_controls.readSettings();
    SpeakerNames shown = kept;
    // The parked state is used only for the same recording. Because of the reset below, it is used
    // once: checking a.wav and then exporting b.wav discards it.
    if (m_unfinished && m_unfinished->recording == recording) {
        settings = m_unfinished->settings;
        shown = mergedSpeakerNames(kept, m_unfinished->names);
    }
    m_unfinished.reset();
    SpeakerNames chosenNames;
    {
        DeliveryDialog dialog(settings, speakerLabelsIn(text), shown, m_controls.textArea->window());
        const int result = dialog.exec();
        // Nothing is saved here. The dialog's current choices and names are parked, and the check
        // is opened.
        if (result == DeliveryDialog::CheckAsked) {
            m_unfinished = Unfinished{recording, dialog.chosen(), dialog.chosenNames()};
            if (m_controls.openCheck)
                m_controls.openCheck();
            return;
        }
        if (result != QDialog::Accepted)
            return;
        settings = dialog.chosen();
        chosenNames = dialog.chosenNames();
    }
    QString suggested;
    // The name is suggested in the recording's folder with the format's suffix. For example,
    // /rec/talk.v2.mp3 with Docx gives /rec/talk.v2.docx. Without a recording, the suggestion is
    // empty.
    if (!recording.isEmpty()) {
        const QFileInfo info(recording);
        suggested = QDir::toNativeSeparators(info.absoluteDir().filePath(
            info.completeBaseName() + QStringLiteral(".") + deliverySuffix(settings.choices.format)));
    }
    // A chooseFile control, when set, takes the place of the real dialog.
    const std::optional<ChosenDeliveryFile> chosen =
        m_controls.chooseFile
            ? m_controls.chooseFile(suggested, settings.choices.format)
            : chooseDeliveryFileInDialog(m_controls.textArea->window(), suggested, settings.choices.format,
                                         m_controls.dialogFolderSettings);
    if (!chosen)
        return;
    // A typed suffix wins over the selected type: "x.odt" saved with the Word type is written as
    // Odt.
    settings.choices.format = deliveryFormatFor(chosen->path, chosen->type);
    try {
        m_controls.writeSettings(settings);
    } catch (const std::exception& failure) {
        // The choices are a convenience: the document is still written.
        m_controls.notice(QString::fromUtf8(failure.what()));
    }
    // Names are written only when they differ from the kept ones, the path is known and its folder
    // already exists. The folder is never created here.
    const SpeakerNames names = mergedSpeakerNames(kept, chosenNames);
    if (names != kept && !namesPath.isEmpty() && QFileInfo(QFileInfo(namesPath).path()).isDir()) {
        try {
            writeTranscriptFile(namesPath, speakerNamesBytes(names));
        } catch (const std::exception& failure) {
            // Like the choices, a convenience: the document is still written.
            m_controls.notice(QString::fromUtf8(failure.what()));
        }
    }
    QByteArray bytes;
    // Settings and names are already saved at this point, even if building the document fails.
    try {
        const DeliveryDocument document =
            deliveryDocument(text, recording, recordingSeconds(*m_controls.player), settings.choices,
                             settings.fillers, convertScript, names);
        bytes = documentBytes(document, settings.choices.format);
    } catch (const std::exception& failure) {
        m_controls.notice(QStringLiteral("导出文稿失败！\n%1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    // Any non-null string, even an empty one, counts as a failure.
    if (const QString failure = writeExportFile(chosen->path, bytes); !failure.isNull()) {
        m_controls.notice(QStringLiteral("导出文稿失败！\n%1").arg(failure));
        return;
    }
    if (m_controls.showNote)
        m_controls.showNote(QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(chosen->path)));
}

void DeliveryCommands::attachMenuItem(QAction* item) {
    onChosen(item, [this] { exportDocument(); });
}
