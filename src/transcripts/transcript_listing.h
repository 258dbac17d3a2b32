#pragma once

#include <QString>
#include <QStringList>

// The transcript list shows names newest first: in descending order of name, letters compared
// without regard to case, so that the fixed-width stamps come out from the latest save to the
// oldest. Names that differ only in case keep a fixed order between them.
QStringList inListOrder(QStringList names);

// The names of the files in folder whose names end in ".txt" (letters in any case), in list
// order. Directories are passed over; a folder that does not exist or cannot be read yields
// nothing.
QStringList transcriptNamesIn(const QString& folder);
