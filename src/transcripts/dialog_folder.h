#pragma once

#include <QString>
#include <QStringList>

// The folder a file dialog opens in: the first of the candidates (the folder last used, then the
// user's documents folder, then the home folder) that is an existing folder; empty when none is.
QString dialogStartFolder(const QStringList& candidates);

// Where the folder last used by the file dialogs is kept between runs: a file of the user's own
// configuration, never the settings file beside the program.
QString dialogFolderSettingsPath();
