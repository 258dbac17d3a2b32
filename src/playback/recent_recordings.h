#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Where the typist stopped in each recording: the playback position and the caret, kept in a file
// of the user's own data (beside the journal), so that the next day begins where the last one
// ended.
struct RecentRecording {
    QString path;
    double position = 0; // seconds
    int caret = 0;       // the caret's position in the text area
    qint64 time = 0;     // when the recording was last opened or its place last changed (ms since the epoch)

    bool operator==(const RecentRecording&) const = default;
};

// How many recordings the file keeps, and how many the menu offers.
inline constexpr int kKeptRecordings = 50;
inline constexpr int kOfferedRecordings = 10;

// The two lists as one, newest first: a recording found more than once keeps its latest entry; of
// the same time, the first in `later`, then in `earlier`. At most kKeptRecordings, the oldest
// going first.
QList<RecentRecording> mergedRecordings(const QList<RecentRecording>& earlier,
                                        const QList<RecentRecording>& later);

// The entry of that recording; a new one at the start (0) for a recording not in the list.
RecentRecording recordingIn(const QList<RecentRecording>& list, const QString& path);

// The file's bytes: JSON, newest first.
QByteArray recentRecordingsBytes(const QList<RecentRecording>& list);
// The list the bytes hold; a damaged file (cut short, not this kind of file, wrong values) holds
// none. Entries that make no sense on their own (no path, a negative or endless position) are
// left out.
QList<RecentRecording> recentRecordingsOf(const QByteArray& bytes);

// The largest such file read: kKeptRecordings entries with paths of some 5,000 bytes each (a
// Linux path has at most 4,096). It is read on the window's thread at the start, at every
// recording opened and for the menu: a larger file, not one of this program's, is read as none
// rather than kept waiting for.
inline constexpr qint64 kLargestRecentFileBytes = 256 * 1024;

// The file's list; none where there is no such regular file or it cannot be read whole.
QList<RecentRecording> readRecentRecordings(const QString& path);
// Writes the list whole or not at all (a temporary file beside it replaces the file). The
// reason of a failure; a null string when it worked. The oldest entries are left out where the
// file would be larger than is read.
QString writeRecentRecordings(const QString& path, const QList<RecentRecording>& list);

// A menu item: the recording's name, a note when the file is gone, and its last position:
// "访谈.mp3\t00:02:18" or "访谈.mp3（文件已不存在）\t00:02:18". An ampersand in the name stays
// one (the menu would take it for the item's key).
QString recentItemText(const RecentRecording& recording, bool exists);
// The strip's note when a recording opens that was left at a place: "上次听到 00:02:18（Ctrl+J
// 继续）", naming the key in use; empty for a recording left at its start.
QString lastPlaceNote(const RecentRecording& recording, const QString& keyText);
// The strip's note when there is no such place to go back to.
QString noPlaceNote();

// The file beside the journal's folder in the user's data: "<data>/recent-recordings.json" for
// "<data>/journal"; empty for no journal folder.
QString recentRecordingsPath(const QString& journalFolder);
