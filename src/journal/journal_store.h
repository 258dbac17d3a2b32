#pragma once

#include "journal/journal_format.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The journal folder: one journal per run of the program, each with a lock file held while its
// run goes on, and the texts set aside (unsaved texts of ended runs, texts replaced on purpose).
// Only regular files are journals: links, folders, pipes and devices named like one are left
// alone, and no file is read beyond the size a journal can have.

// A new journal's path: folder/yyyyMMdd-HHmmsszzz-<process id>-<serial>.journal.
QString newJournalPath(const QString& folder, const QDateTime& now, qint64 processId, int serial);
// The lock file held by the run that writes the journal.
QString journalLockPath(const QString& journalPath);
// The times of the journal's text (the times file's bytes, timing/times_file.h), kept beside it:
// never listed as a journal, since its name does not end in ".journal".
QString journalTimesPath(const QString& journalPath);
// The bytes of a journal's times file; none where there is no regular file of a sane size.
QByteArray readJournalTimes(const QString& journalPath);

// A journal of the folder as its list shows it. Its text is not kept, so that a folder of
// thousands of journals never holds all their texts at once: readJournalFile() gives it.
struct StoredJournal {
    QString path;
    JournalState state;       // all but the text
    qsizetype characters = 0; // of the text, as unsavedTextLength counts them
    QString ending;           // the text's last 30 characters, line breaks as blanks
    bool unsaved = false;     // state.holdsUnsavedText() of the whole state

    // Whether the list of unsaved texts shows it: an unsaved text, or a damaged journal.
    bool isListed() const { return unsaved || state.damaged; }
};

// The journal in the file; a state that is no journal when it cannot be read as one.
JournalState readJournalFile(const QString& path);
// The summary of a journal's state, as the folder's list keeps it.
StoredJournal storedJournal(const QString& path, const JournalState& state);

// The journals in the folder that no running copy of the program is writing, newest change
// first; `own` (this run's journal) is never among them. Files that are not journals, and
// journals too large to be a text, are skipped.
QList<StoredJournal> readIdleJournals(const QString& folder, const QString& own = {});

// Rewrites a journal as one whose text was set aside on purpose: it is never offered again at
// start, and stays in the list of unsaved texts. False when it could not be written.
bool setJournalAside(const StoredJournal& journal);
// Removes an ended run's journal with its lock, its times and the leftovers of their last whole
// writes.
void removeJournal(const QString& path);
// Removes the leftover ".new" file of the last whole write of each journal that is whole.
void removeLeftoverWrites(const QList<StoredJournal>& journals);

// The journals to delete so that the newest `newest` and those changed within `days` days of
// now remain, whichever are more, but never more than `most` in all. lastChanges: newest first.
QList<int> journalsPastKeeping(const QList<qint64>& lastChanges, qint64 now, int newest = 50, int days = 30,
                               int most = 200);

// The number of characters of the text without its line breaks.
qsizetype unsavedTextLength(const QString& text);
// One line of the list of unsaved texts: time of the last change, the recording's file name (or
// "无录音"), the number of characters, whether it is damaged, and the last 30 characters.
QString unsavedTextLine(const StoredJournal& journal);
// How the question at start names a text's recording: its file name, or its whole path where one
// of the other recordings has that file name in another folder; "无录音" for none.
QString recordingNameAmong(const QString& recording, const QStringList& others);
// The question at start about the text of a run that did not end cleanly; listed: the unsaved
// texts that the list of unsaved texts shows, among which its recording's name must be plain.
QString recoveryQuestion(const StoredJournal& journal, const QList<StoredJournal>& listed);
