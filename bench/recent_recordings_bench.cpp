// The file of recent recordings at its largest: 4 MB (the reader's limit) holding 69,901 entries,
// each of another recording, in no order, as a file put together by hand or by another program
// could be. The program writes at most 50; what it reads must not grow with what it finds. Printed:
// the median of the reading of the bytes, of the whole file, of the merge of every entry with one
// new place, and what the window's thread does with it: the start (the file read), a recording
// opened (the file read again and merged) and 打开 → 最近的录音 (the menu filled).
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

namespace {

constexpr int kRuns = 5;
constexpr int kEntries = 69'901;
constexpr qint64 kNewest = 1'765'000'000'000;

// Entry i: its own recording, its time scattered over the last days (a step prime to the count,
// so that every time differs and the newest stands anywhere in the file). 60 bytes each, their
// paths of four characters ("0a1z"): so many fit in the reader's limit.
RecentRecording entryOf(int i) {
    const qint64 age = (qint64(i) * 7'919) % kEntries;
    return RecentRecording{QString::number(i, 36).rightJustified(4, QLatin1Char('0')), double(i % 10), i % 10,
                           kNewest - age * 1000};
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir dir;
    QList<RecentRecording> entries;
    for (int i = 0; i < kEntries; ++i)
        entries << entryOf(i);
    const QByteArray bytes = fileOf(entries);
    const QString file = dir.filePath("data/recent-recordings.json");
    writeFile(file, bytes);
    std::printf("the file: %lld entries, %lld bytes (the reader takes up to %lld)\n",
                static_cast<long long>(entries.size()), static_cast<long long>(bytes.size()),
                static_cast<long long>(kLargestRecentFileBytes));
    bool measured = bytes.size() <= kLargestRecentFileBytes;

    QList<RecentRecording> read;
    printRunTimes("the bytes read (recentRecordingsOf)",
                  timeRunsWithProcessor(kRuns, [&] { read = recentRecordingsOf(bytes); }));
    measured = measured && isNewestFifty(read);
    printRunTimes("the file read (readRecentRecordings)",
                  timeRunsWithProcessor(kRuns, [&] { read = readRecentRecordings(file); }));
    measured = measured && isNewestFifty(read);
    QList<RecentRecording> merged;
    const RecentRecording place{entries[5].path, 12, 3, kNewest + 1000};
    printRunTimes("every entry merged with one place",
                  timeRunsWithProcessor(kRuns, [&] { merged = mergedRecordings(entries, {place}); }));
    measured = measured && merged.size() == kKeptRecordings && merged.first() == place;

    // The window's thread: the player answers nothing, so that no place changes and the file
    // stays as it is.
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
    printRunTimes("the start (the places read)", timeRunsWithProcessor(kRuns, [&] {
                      commands.reset();
                      commands = std::make_unique<ResumeCommands>(controls);
                  }));
    measured = measured && isNewestFifty(commands->recordings());
    int opened = 0;
    printRunTimes("a recording opened", timeRunsWithProcessor(kRuns, [&] {
                      player.setUrl(QStringLiteral("/r/new %1.wav").arg(++opened));
                  }));
    QMenu menu;
    printRunTimes("打开 → 最近的录音 (the menu filled)",
                  timeRunsWithProcessor(kRuns, [&] { commands->fillMenu(&menu); }));
    measured = measured && menu.actions().size() == kOfferedRecordings;
    commands.reset();
    measured = measured && contentOf(file) == bytes;
    if (!measured)
        std::printf("a reading gave another list than the newest 50, or the file changed\n");
    return measured ? 0 : 1;
}
