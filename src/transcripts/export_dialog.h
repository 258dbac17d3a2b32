#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The save dialog of an export (subtitles, a delivered document): Qt's own dialog, as the
// program's other file dialogs, without the places sidebar; at the suggested path, or else in the
// folder last used by any of the program's dialogs. A typed name that carries the suffix of
// another of its types follows the type chosen.
struct ExportDialog {
    QString title;
    QString objectName;
    QStringList types;  // the name filters, "Word 文档 (*.docx)" ...
    QString chosenType; // the filter chosen at first
    std::function<QString(const QString& type)> suffixOf;
};

struct ChosenExport {
    QString path; // native separators
    QString type; // the filter chosen
};

// Shows the dialog modally; none when it was cancelled or confirmed without a name. The chosen
// file's folder becomes the last used one.
std::optional<ChosenExport> chooseExportFile(QWidget* parent, const ExportDialog& which,
                                             const QString& suggestedPath, const QString& folderSettingsPath);
