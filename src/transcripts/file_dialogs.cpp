#include "transcripts/file_dialogs.h"

#include "transcripts/dialog_folder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

FileDialogs::FileDialogs(QWidget* anchor, QString folderSettingsPath)
    : m_anchor(anchor)
    , m_folderSettingsPath(std::move(folderSettingsPath)) {}

FileDialogs::~FileDialogs() {
    delete m_media;
    delete m_transcript;
    delete m_saveAs;
}

QFileDialog* FileDialogs::dialog(OpenDialog which) {
    QPointer<QFileDialog>& kept =
        which == OpenDialog::Media ? m_media : (which == OpenDialog::Transcript ? m_transcript : m_saveAs);
    if (kept)
        return kept;
    auto* dialog = new QFileDialog(m_anchor->window());
    // Qt's own dialog on every platform: it can go without the places bar, and behaves the same
    // everywhere.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (which == OpenDialog::Media) {
        dialog->setObjectName(QStringLiteral("MediaOpenDialog1"));
        dialog->setWindowTitle(QStringLiteral("请选择录音文件"));
        // A recording that does not exist cannot be played: a typed name must name a file.
        dialog->setFileMode(QFileDialog::ExistingFile);
        // One entry for every file; only its description shows.
        dialog->setOption(QFileDialog::HideNameFilterDetails);
        dialog->setNameFilter(QStringLiteral("录音文件 (*)"));
    } else if (which == OpenDialog::Transcript) {
        // No filter and the toolkit's own title.
        dialog->setObjectName(QStringLiteral("OpenDialog1"));
    } else {
        // A new name gets ".txt"; an existing file is replaced only after Qt's own question.
        dialog->setObjectName(QStringLiteral("SaveAsDialog"));
        dialog->setWindowTitle(QStringLiteral("另存为"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setNameFilter(QStringLiteral("文本文件 (*.txt)"));
        dialog->setDefaultSuffix(QStringLiteral("txt"));
    }
    if (auto* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide();
    kept = dialog;
    return dialog;
}

QString FileDialogs::startFolder() const {
    return lastDialogFolder(m_folderSettingsPath);
}

void FileDialogs::rememberFolder(const QString& folder) const {
    // Remembering is a convenience: a configuration that cannot be written changes nothing else.
    rememberDialogFolder(m_folderSettingsPath, folder);
}

QString FileDialogs::choose(OpenDialog which) {
    QFileDialog* chooser = dialog(which);
    if (const QString folder = startFolder(); !folder.isEmpty())
        chooser->setDirectory(folder);
    const int result = chooser->exec();
    // The name field's completion list can outlive the dialog when the name was confirmed while
    // the list was open.
    if (auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter* completer = field->completer())
            completer->popup()->hide();
    }
    if (result != QDialog::Accepted)
        return {};
    const QStringList chosen = chooser->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    rememberFolder(QFileInfo(chosen.first()).absolutePath());
    return QDir::toNativeSeparators(chosen.first());
}
