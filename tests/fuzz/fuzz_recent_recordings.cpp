// The file of recent recordings as any bytes: read as a list that makes sense (or none), newest
// first, each recording once, no more than are kept; and what is written of it reads back the same.
#include "fuzz_check.h"
#include "playback/recent_recordings.h"

#include <QSet>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<RecentRecording> list = recentRecordingsOf(fuzzBytes(data, size));
    FUZZ_CHECK(list.size() <= kKeptRecordings);
    QSet<QString> paths;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const RecentRecording& recording = list[i];
        FUZZ_CHECK(!recording.path.isEmpty() && !paths.contains(recording.path));
        paths.insert(recording.path);
        FUZZ_CHECK(std::isfinite(recording.position) && recording.position >= 0 && recording.caret >= 0);
        FUZZ_CHECK(i == 0 || list[i - 1].time >= recording.time);
    }
    const QList<RecentRecording> again = recentRecordingsOf(recentRecordingsBytes(list));
    FUZZ_CHECK(again.size() == list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        FUZZ_CHECK(again[i].path == list[i].path && again[i].caret == list[i].caret &&
                   again[i].time == list[i].time);
        FUZZ_CHECK(std::abs(again[i].position - list[i].position) <= 0.05 + list[i].position * 1e-12);
    }
    return 0;
}
