#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The transcript list shows names newest first: in descending order of name, letters compared
// without regard to case, so that the fixed-width stamps come out from the latest save to the
// oldest. Names that differ only in case keep a fixed order between them.
QStringList inListOrder(QStringList names);

// The names of the regular files in folder whose names end in ".txt" (letters in any case), in
// list order. Directories, symlinks and special files are passed over; a folder that does not
// exist or cannot be read yields nothing.
QStringList transcriptNamesIn(const QString& folder);

// Whether a file name is that of the temporary file of a save that never ended: a transcript's
// name followed by "." and six letters or digits ("20240305143007.txt.AbCdEf").
bool isLeftoverOfASave(const QString& name);

// Removes from folder the regular files that interrupted saves left behind and that are older
// than a minute at now (a younger one may belong to a save still under way). Returns how many
// were removed; a folder that cannot be read or a file that cannot be removed is passed over.
int removeLeftoversOfSaves(const QString& folder, const QDateTime& now);
