/*
 * Builds Qt's own save dialog for one kind of export, keeps the typed name's suffix in step with
 * the filter while it is open, and on acceptance records the chosen folder and returns the path
 * with its filter.
 */
#include "transcripts/export_dialog.h"

#include "transcripts/dialog_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

std::optional<ChosenExport> chooseExportFile(QWidget* parent, const ExportDialog& which,
                                             const QString& suggestedPath,
                                             const QString& folderSettingsPath) {
    QFileDialog dialog(parent, which.title);
    dialog.setObjectName(which.objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(which.types);
    dialog.selectNameFilter(which.chosenType);
    // The default suffix goes only on a name typed without one, and starts as the first filter's.
    dialog.setDefaultSuffix(which.suffixOf(which.chosenType));
    // A suggested path wins; the remembered folder is read only when there is none.
    if (suggestedPath.isEmpty()) {
        if (const QString folder = lastDialogFolder(folderSettingsPath); !folder.isEmpty())
            dialog.setDirectory(folder);
    } else {
        dialog.selectFile(suggestedPath);
    }
    if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& type) {
        const QString suffix = which.suffixOf(type);
        dialog.setDefaultSuffix(suffix);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        const QString typed = name->text();
        const QString typedSuffix = QFileInfo(typed).suffix();
        for (const QString& other : which.types)
            if (typedSuffix.compare(which.suffixOf(other), Qt::CaseInsensitive) == 0) {
                // Only a suffix of one of the types is swapped, compared without case: "notes.SRT"
                // (size 9, suffix 3) keeps "notes." and becomes "notes.docx" once the docx type is
                // picked.
                name->setText(typed.left(typed.size() - typedSuffix.size()) + suffix);
                return;
            }
        // No suffix of ours: the default suffix does it.
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty())
        return std::nullopt;
    // Only an accepted, named file is remembered, so a cancel leaves the last folder as it was.
    rememberDialogFolder(folderSettingsPath, QFileInfo(path).absolutePath());
    return ChosenExport{QDir::toNativeSeparators(path), dialog.selectedNameFilter()};
}
