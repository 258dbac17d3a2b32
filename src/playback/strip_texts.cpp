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

LineWidths stripLineWidths(int available, int nameWidth, int notesWidth, int notesMinimum, int spacing,
                           int keptWidth) {
    available = std::max(0, available);
    const int kept = std::clamp(keptWidth, 0, available);
    const int room = kept > 0 ? std::max(0, available - kept - spacing) : available;
    LineWidths widths;
    if (notesWidth <= 0) {
        widths.name = std::min(nameWidth, room);
    } else {
        const int notesKept = std::min(notesWidth, notesMinimum) + spacing;
        widths.name = std::clamp(nameWidth, 0, std::max(0, room - notesKept));
        widths.notes = std::max(0, room - widths.name - spacing);
    }
    if (kept > 0) {
        // The notes take only what they show, so that the kept notes follow them.
        widths.notes = std::min(widths.notes, std::max(0, notesWidth));
        const int notesShown = widths.notes > 0 ? spacing + widths.notes : 0;
        widths.kept = kept;
        widths.keptLeft = std::min(widths.name + notesShown + spacing, available - kept);
    }
    return widths;
}
