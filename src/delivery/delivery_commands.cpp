#include "delivery/delivery_commands.h"

#include "delivery/delivery_dialog.h"
#include "delivery/document_files.h"
#include "delivery/script_conversion.h"
#include "playback/media_player.h"
#include "transcripts/export_dialog.h"
#include "transcripts/export_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <exception>

namespace {

const QString kDocxType = QStringLiteral("Word 文档 (*.docx)");
const QString kOdtType = QStringLiteral("OpenDocument 文本 (*.odt)");
const QString kTxtType = QStringLiteral("纯文本 UTF-8 (*.txt)");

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

DeliveryFormat typeOfFilter(const QString& filter) {
    if (filter == kOdtType)
        return DeliveryFormat::Odt;
    if (filter == kTxtType)
        return DeliveryFormat::Txt;
    return DeliveryFormat::Docx;
}

// The recording's length in seconds; 0 while unknown or when the player cannot tell.
double recordingSeconds(const MediaPlayer& player) {
    try {
        return player.url().isEmpty() ? 0.0 : player.duration();
    } catch (const std::exception&) {
        return 0.0;
    }
}

} // namespace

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
    DeliverySettings settings = m_controls.readSettings();
    {
        DeliveryDialog dialog(settings, m_controls.textArea->window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        settings = dialog.chosen();
    }
    const QString recording = m_controls.player->url();
    QString suggested;
    if (!recording.isEmpty()) {
        const QFileInfo info(recording);
        suggested = QDir::toNativeSeparators(info.absoluteDir().filePath(
            info.completeBaseName() + QStringLiteral(".") + deliverySuffix(settings.choices.format)));
    }
    const std::optional<ChosenDeliveryFile> chosen =
        m_controls.chooseFile
            ? m_controls.chooseFile(suggested, settings.choices.format)
            : chooseDeliveryFileInDialog(m_controls.textArea->window(), suggested, settings.choices.format,
                                         m_controls.dialogFolderSettings);
    if (!chosen)
        return;
    settings.choices.format = deliveryFormatFor(chosen->path, chosen->type);
    try {
        m_controls.writeSettings(settings);
    } catch (const std::exception& failure) {
        // The choices are a convenience: the document is still written.
        m_controls.notice(QString::fromUtf8(failure.what()));
    }
    QByteArray bytes;
    try {
        const DeliveryDocument document = deliveryDocument(m_controls.textArea->toPlainText(), recording,
                                                           recordingSeconds(*m_controls.player),
                                                           settings.choices, settings.fillers, convertScript);
        bytes = documentBytes(document, settings.choices.format);
    } catch (const std::exception& failure) {
        m_controls.notice(QStringLiteral("导出文稿失败！\n%1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    if (const QString failure = writeExportFile(chosen->path, bytes); !failure.isNull()) {
        m_controls.notice(QStringLiteral("导出文稿失败！\n%1").arg(failure));
        return;
    }
    if (m_controls.showNote)
        m_controls.showNote(QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(chosen->path)));
}
