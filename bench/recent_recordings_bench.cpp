// The file of recent recordings as large as one was once read: 4 MB holding 69,901 entries, each
// of another recording, in no order, as a file put together by hand or by another program could
// be (the program writes at most 50); and the largest file read now (kLargestRecentFileBytes).
// Printed: the median of the reading of the bytes and of the merge of every entry with one new
// place (no limit to either), then for each file what the window's thread does with it: the file
// read, the start (the places read), a recording opened (the file read again and merged) and
// 打开 → 最近的录音 (the menu filled).
#include "bench_util.h"
#include "playback/recent_recordings.h"
#include "playback/resume_commands.h"
#include "support/fake_player.h"
#include "support/test_files.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr int kEntries = 69'901;
constexpr qint64 kNewest = 1'765'000'000'000;

// Entry i of count: its own recording, its time scattered over the last days (a step prime to
// the count, so that every time differs and the newest stands anywhere in the file). 60 bytes
// each, their paths of four characters ("0a1z").
RecentRecording entryOf(int i, int count) {
    const qint64 age = (qint64(i) * 7'919) % count;
    return RecentRecording{QString::number(i, 36).rightJustified(4, QLatin1Char('0')), double(i % 10), i % 10,
                           kNewest - age * 1000};
}

QList<RecentRecording> entriesOf(int count) {
    QList<RecentRecording> entries;
    for (int i = 0; i < count; ++i)
        entries << entryOf(i, count);
    return entries;
}

// The entries as compact JSON.
QByteArray fileOf(const QList<RecentRecording>& list) {
    QByteArray bytes = R"({"kind":"tavrilo-recent-recordings","version":1,"recordings":[)";
    for (qsizetype i = 0; i < list.size(); ++i) {
        const RecentRecording& entry = list[i];
        bytes += QStringLiteral(R"(%1{"path":"%2","position":%3,"caret":%4,"time":%5})")
                     .arg(i == 0 ? "" : ",", entry.path)
                     .arg(entry.position)
                     .arg(entry.caret)
                     .arg(entry.time)
                     .toUtf8();
    }
    bytes += "]}";
    return bytes;
}

// The newest first, 50 of them: what every reading must give.
bool isNewestFifty(const QList<RecentRecording>& list) {
    if (list.size() != kKeptRecordings)
        return false;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].time != kNewest - i * 1000)
            return false;
    return true;
}

// What the window's thread does with the file; false when it read another list than `expected`
// or changed the file.
bool measureWindow(const QString& file, const std::function<bool(const QList<RecentRecording>&)>& expected) {
    const QByteArray bytes = contentOf(file);
    QList<RecentRecording> read;
    printRunTimes("  the file read (readRecentRecordings)",
                  timeRunsWithProcessor(kRuns, [&] { read = readRecentRecordings(file); }));
    bool measured = expected(read);
    // The player answers nothing, so that no place changes and the file stays as it is.
    FakePlayer player;
    player.answer = FakePlayer::Answer::Never;
    QPlainTextEdit area;
    ResumeControls controls;
    controls.textArea = &area;
    controls.player = &player;
    controls.file = file;
    controls.showNote = [](const QString&) {};
    controls.keyText = [] { return QStringLiteral("Ctrl+J"); };
    controls.openRecording = [](const QString&) { return false; };
    std::unique_ptr<ResumeCommands> commands;
    printRunTimes("  the start (the places read)", timeRunsWithProcessor(kRuns, [&] {
                      commands.reset();
                      commands = std::make_unique<ResumeCommands>(controls);
                  }));
    measured = measured && expected(commands->recordings());
    int opened = 0;
    printRunTimes("  a recording opened", timeRunsWithProcessor(kRuns, [&] {
                      player.setUrl(QStringLiteral("/r/new %1.wav").arg(++opened));
                  }));
    QMenu menu;
    printRunTimes("  打开 → 最近的录音 (the menu filled)",
                  timeRunsWithProcessor(kRuns, [&] { commands->fillMenu(&menu); }));
    measured = measured && menu.actions().size() == (read.isEmpty() ? 1 : kOfferedRecordings);
    commands.reset();
    return measured && contentOf(file) == bytes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const QList<RecentRecording> entries = entriesOf(kEntries);
    const QByteArray bytes = fileOf(entries);
    std::printf("the large file: %lld entries, %lld bytes\n", static_cast<long long>(entries.size()),
                static_cast<long long>(bytes.size()));
    QList<RecentRecording> read;
    printRunTimes("  the bytes read (recentRecordingsOf)",
                  timeRunsWithProcessor(kRuns, [&] { read = recentRecordingsOf(bytes); }));
    bool measured = isNewestFifty(read);
    QList<RecentRecording> merged;
    const RecentRecording place{entries[5].path, 12, 3, kNewest + 1000};
    printRunTimes("  every entry merged with one place",
                  timeRunsWithProcessor(kRuns, [&] { merged = mergedRecordings(entries, {place}); }));
    measured = measured && merged.size() == kKeptRecordings && merged.first() == place;
    const QString large = dir.filePath("large/recent-recordings.json");
    writeFile(large, bytes);
    // Larger than is read: none, whatever its entries.
    const bool refused = bytes.size() > kLargestRecentFileBytes;
    measured = measureWindow(large,
                             [&](const QList<RecentRecording>& list) {
                                 return refused ? list.isEmpty() : isNewestFifty(list);
                             }) &&
               measured;

    // As many entries as the largest file read holds.
    const QByteArray largest = fileOf(entriesOf(int((kLargestRecentFileBytes - 63) / 60)));
    std::printf("the largest file read: %lld entries, %lld bytes (the reader takes up to %lld)\n",
                static_cast<long long>((kLargestRecentFileBytes - 63) / 60),
                static_cast<long long>(largest.size()), static_cast<long long>(kLargestRecentFileBytes));
    const QString file = dir.filePath("largest/recent-recordings.json");
    writeFile(file, largest);
    measured = largest.size() <= kLargestRecentFileBytes && measureWindow(file, isNewestFifty) && measured;
    if (!measured)
        std::printf("a reading gave another list than the newest 50, or the file changed\n");
    return measured ? 0 : 1;
}
