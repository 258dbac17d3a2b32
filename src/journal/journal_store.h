#pragma once

#include "journal/journal_format.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The journal folder: one journal per run of the program, each with a lock file held while its
// run goes on, and the texts set aside (unsaved texts of ended runs, texts replaced on purpose).

// A new journal's path: folder/yyyyMMdd-HHmmsszzz-<process id>-<serial>.journal.
QString newJournalPath(const QString& folder, const QDateTime& now, qint64 processId, int serial);
// The lock file held by the run that writes the journal.
QString journalLockPath(const QString& journalPath);

struct StoredJournal {
    QString path;
    JournalState state;
};

// The journal in the file; a state that is no journal when it cannot be read.
JournalState readJournalFile(const QString& path);

// The journals in the folder that no running copy of the program is writing, newest change
// first. Files that are not journals, and journals too large to be a text, are skipped.
QList<StoredJournal> readIdleJournals(const QString& folder);

// Rewrites a journal as one whose text was set aside on purpose: it is never offered again at
// start, and stays in the list of unsaved texts. False when it could not be written.
bool setJournalAside(const StoredJournal& journal);

// The journals to delete so that the newest `newest` and those changed within `days` days of
// now remain, whichever are more. lastChanges: newest first.
QList<int> journalsPastKeeping(const QList<qint64>& lastChanges, qint64 now, int newest = 50, int days = 30);

// The number of characters of the text without its line breaks.
qsizetype unsavedTextLength(const QString& text);
// One line of the list of unsaved texts: time of the last change, the recording's file name (or
// "无录音"), the number of characters and the first 30 characters.
QString unsavedTextLine(const JournalState& state);
// The question at start about the text of a run that did not end cleanly.
QString recoveryQuestion(const JournalState& state);
