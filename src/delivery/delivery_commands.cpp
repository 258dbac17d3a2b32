#include "delivery/delivery_commands.h"

#include "delivery/delivery_dialog.h"
#include "delivery/document_files.h"
#include "delivery/script_conversion.h"
#include "playback/media_player.h"
#include "subtitles/export_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

bool hasDeliverySuffix(const QString& name) {
    return deliveryFormatFor(name, DeliveryFormat::Docx) == deliveryFormatFor(name, DeliveryFormat::Txt);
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
    QFileDialog dialog(parent, QStringLiteral("保存导出的文稿"));
    dialog.setObjectName(QStringLiteral("DeliverySaveDialog"));
    // Qt's own dialog, as the program's other file dialogs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kDocxType, kOdtType, kTxtType});
    dialog.selectNameFilter(typeFilter(type));
    dialog.setDefaultSuffix(deliverySuffix(type));
    if (suggestedPath.isEmpty()) {
        if (const QString folder = lastDialogFolder(folderSettingsPath); !folder.isEmpty())
            dialog.setDirectory(folder);
    } else {
        dialog.selectFile(suggestedPath);
    }
    if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = deliverySuffix(typeOfFilter(filter));
        dialog.setDefaultSuffix(suffix);
        // The typed name follows the type when it carries another type's suffix.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QString typed = name->text();
            if (!hasDeliverySuffix(typed))
                return; // no suffix of ours: the default suffix does it
            name->setText(typed.left(typed.lastIndexOf(QLatin1Char('.')) + 1) + suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty())
        return std::nullopt;
    rememberDialogFolder(folderSettingsPath, QFileInfo(path).absolutePath());
    return ChosenDeliveryFile{QDir::toNativeSeparators(path), typeOfFilter(dialog.selectedNameFilter())};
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
    if (const QString failure = writeExportFile(chosen->path, bytes); !failure.isNull())
        m_controls.notice(QStringLiteral("导出文稿失败！\n%1").arg(failure));
}
