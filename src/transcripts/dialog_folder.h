#pragma once

#include <QString>
#include <QStringList>

// The folder a file dialog opens in: the first of the candidates (the folder last used, then the
// user's documents folder, then the home folder) that is an existing folder; empty when none is.
QString dialogStartFolder(const QStringList& candidates);

// Where the folder last used by the file dialogs is kept between runs: a file of the user's own
// configuration, never the settings file beside the program.
QString dialogFolderSettingsPath();

// The folder the file dialogs open in: the folder last used, as kept at settingsPath, else the
// documents folder, else the home folder (dialogStartFolder).
QString lastDialogFolder(const QString& settingsPath);

// Keeps folder as the one last used by the file dialogs; a file that cannot be written changes
// nothing else.
void rememberDialogFolder(const QString& settingsPath, const QString& folder);
