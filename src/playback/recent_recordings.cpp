/*
 * Keeps the list of each recording's last place as a JSON file and makes the texts shown for it.
 * Every list that leaves here goes through mergedRecordings, which keeps one entry per path (the
 * one with the latest time), puts the entries newest first and keeps at most kKeptRecordings.
 * Reading checks the file's size, its kind and version and each entry, and drops entries with bad
 * values. Writing first shortens the list until its bytes fit the size that reading accepts.
 */
#include "playback/recent_recordings.h"

#include "playback/clock_text.h"
#include "transcripts/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// Reading needs the kind and version to match exactly; with any other value the whole file reads
// as empty.
const QString kKind = QStringLiteral("tavrilo-recent-recordings");
constexpr int kVersion = 1;
// Places this close to the start are no place to go back to.
constexpr double kLeastPlace = 1.0;
// Beyond any recording (some thirty years) and any clock (some 280,000 years): a damaged value.
constexpr double kLongestPosition = 1e9;
constexpr double kLatestTime = 9e15;

} // namespace

// Example: later [A t=5], earlier [A t=7, B t=5]. Later's A takes slot 0, earlier's A (7 > 5)
// replaces it, and B takes slot 1. The result is A(7), B(5).
QList<RecentRecording> mergedRecordings(const QList<RecentRecording>& earlier,
                                        const QList<RecentRecording>& later) {
    // Each recording once, in the order first met, holding its latest entry; found by its path's
    // hash, so that a file of many thousand entries costs no more than reading it.
    QList<RecentRecording> each;
    QHash<QString, qsizetype> slotOf;
    slotOf.reserve(later.size() + earlier.size());
    const auto take = [&](const RecentRecording& entry) {
        const auto slot = slotOf.constFind(entry.path);
        if (slot == slotOf.constEnd()) {
            slotOf.insert(entry.path, each.size());
            each.append(entry);
        } else if (entry.time > each[*slot].time) {
            each[*slot] = entry;
        }
    };
    for (const RecentRecording& entry : later)
        take(entry);
    for (const RecentRecording& entry : earlier)
        take(entry);
    // The newest kept, newest first; of the same time, the one met first.
    std::vector<qsizetype> order(size_t(each.size()));
    // Only the indices are sorted. The a < b tie-break keeps entries with equal times in the order
    // first met, and partial_sort orders only the kept front.
    std::iota(order.begin(), order.end(), 0);
    // The min keeps the end inside the range when there are fewer entries than kKeptRecordings.
    const auto kept = order.begin() + std::min<qsizetype>(each.size(), kKeptRecordings);
    std::partial_sort(order.begin(), kept, order.end(), [&](qsizetype a, qsizetype b) {
        return each[a].time != each[b].time ? each[a].time > each[b].time : a < b;
    });
    QList<RecentRecording> merged;
    merged.reserve(kept - order.begin());
    for (auto at = order.begin(); at != kept; ++at)
        merged.append(each[*at]);
    return merged;
}

RecentRecording recordingIn(const QList<RecentRecording>& list, const QString& path) {
    for (const RecentRecording& entry : list)
        if (entry.path == path)
            return entry;
    // Time 0 marks a recording with no stored entry; goToLastPlace checks for it.
    return RecentRecording{path, 0, 0, 0};
}

QByteArray recentRecordingsBytes(const QList<RecentRecording>& list) {
    QJsonArray entries;
    for (const RecentRecording& entry : list)
        entries.append(QJsonObject{{QStringLiteral("path"), entry.path},
                                   {QStringLiteral("position"), std::round(entry.position * 10) / 10},
                                   {QStringLiteral("caret"), entry.caret},
                                   {QStringLiteral("time"), entry.time}});
    const QJsonObject whole{{QStringLiteral("kind"), kKind},
                            {QStringLiteral("version"), kVersion},
                            {QStringLiteral("recordings"), entries}};
    return QJsonDocument(whole).toJson(QJsonDocument::Indented);
}

QList<RecentRecording> recentRecordingsOf(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse error or a top level that is not an object gives an empty list, not a partial one.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject whole = document.object();
    if (whole.value(QStringLiteral("kind")).toString() != kKind ||
        whole.value(QStringLiteral("version")).toInt() != kVersion ||
        !whole.value(QStringLiteral("recordings")).isArray())
        return {};
    QList<RecentRecording> list;
    for (const QJsonValue& value : whole.value(QStringLiteral("recordings")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue position = entry.value(QStringLiteral("position"));
        const QJsonValue caret = entry.value(QStringLiteral("caret"));
        const QJsonValue time = entry.value(QStringLiteral("time"));
        RecentRecording recording;
        recording.path = entry.value(QStringLiteral("path")).toString();
        // A missing or non-numeric position or caret falls back to -1, which the range check below
        // rejects.
        recording.position = position.toDouble(-1);
        const double caretValue = caret.toDouble(-1);
        // A missing time falls back to one past kLatestTime, so the abs check rejects it. Negative
        // times inside the bound are accepted.
        const double timeValue = time.toDouble(kLatestTime + 1);
        if (recording.path.isEmpty() ||
            !(recording.position >= 0 && recording.position <= kLongestPosition) ||
            !(caretValue >= 0 && caretValue <= std::numeric_limits<int>::max()) ||
            !(std::abs(timeValue) <= kLatestTime))
            continue;
        // The caret is checked against the int maximum first, so this cast fits.
        recording.caret = int(caretValue);
        recording.time = qint64(timeValue);
        list.append(recording);
    }
    // Written newest first; a file put together by hand is put in order too.
    return mergedRecordings({}, list);
}

QList<RecentRecording> readRecentRecordings(const QString& path) {
    const QFileInfo info(path);
    // Checking the size before opening rejects a large file without reading it. isFile also
    // rejects folders.
    if (!info.isFile() || info.size() > kLargestRecentFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that grew meanwhile is read no further than the limit, and then not at all.
    const QByteArray bytes = file.read(kLargestRecentFileBytes + 1);
    if (bytes.size() > kLargestRecentFileBytes || file.error() != QFileDevice::NoError)
        return {};
    return recentRecordingsOf(bytes);
}

QString writeRecentRecordings(const QString& path, const QList<RecentRecording>& list) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // What is written is read again: the oldest entries go while it would be too large.
    QList<RecentRecording> kept = list;
    QByteArray bytes = recentRecordingsBytes(kept);
    // The list is newest first, so removing the last entry drops the oldest. The loop stops at an
    // empty list.
    while (bytes.size() > kLargestRecentFileBytes && !kept.isEmpty()) {
        kept.removeLast();
        bytes = recentRecordingsBytes(kept);
    }
    return writeWholeFile(path, bytes);
}

QString recentItemText(const RecentRecording& recording, bool exists) {
    QString name = QFileInfo(recording.path).fileName();
    // Doubling the ampersand makes the menu show it as text: "A&B.mp3" becomes "A&&B.mp3".
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (!exists)
        name += QStringLiteral("（文件已不存在）");
    return name + QLatin1Char('\t') + widenedClockText(playerTimeText(recording.position));
}

QString lastPlaceNote(const RecentRecording& recording, const QString& keyText) {
    // A place under one second counts as the start, so there is no note.
    if (recording.position < kLeastPlace)
        return {};
    return QStringLiteral("上次听到 %1（%2 继续）")
        .arg(widenedClockText(playerTimeText(recording.position)), keyText);
}

QString noPlaceNote() {
    return QStringLiteral("没有记下此录音上次听到的位置。");
}

QString recentRecordingsPath(const QString& journalFolder) {
    if (journalFolder.isEmpty())
        return {};
    // cleanPath removes a trailing slash, so absolutePath gives the journal folder's parent:
    // "/d/journal/" becomes "/d".
    return QFileInfo(QDir::cleanPath(journalFolder)).absolutePath() +
           QStringLiteral("/recent-recordings.json");
}
