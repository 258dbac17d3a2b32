#include "playback/strip_texts.h"

#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

QString playerFailureReason(const QString& playerReason, RecordingFileFacts facts) {
    // The player reports a missing or unreadable file only as "loading failed": the file tells.
    if (!facts.exists)
        return QStringLiteral("找不到该文件");
    if (!facts.readable)
        return QStringLiteral("没有读取该文件的权限");
    if (playerReason == QLatin1String("unrecognized file format"))
        return QStringLiteral("无法识别的文件格式");
    if (playerReason == QLatin1String("no audio or video data played"))
        return QStringLiteral("文件中没有可以解码的声音");
    return playerReason;
}

std::optional<QString> endedEarlyNote(double endedAtSeconds, double announcedSeconds) {
    // A second of slack: the announced length of a compressed recording is an estimate.
    if (!(endedAtSeconds > 0) || !(announcedSeconds - endedAtSeconds > 1.0))
        return std::nullopt;
    return QStringLiteral("录音文件在 %1 处已结束，文件可能不完整。")
        .arg(widenedClockText(playerTimeText(std::floor(endedAtSeconds))));
}

LineWidths stripLineWidths(int available, int nameWidth, int notesWidth, int notesMinimum, int spacing) {
    available = std::max(0, available);
    if (notesWidth <= 0)
        return {std::min(nameWidth, available), 0};
    const int notesKept = std::min(notesWidth, notesMinimum) + spacing;
    const int name = std::clamp(nameWidth, 0, std::max(0, available - notesKept));
    return {name, std::max(0, available - name - spacing)};
}
