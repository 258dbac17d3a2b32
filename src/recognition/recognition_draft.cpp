#include "recognition/recognition_draft.h"

#include "editor/time_mark.h"
#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

QString draftParagraph(const RecognisedSegment& segment) {
    const QString words = segment.text.trimmed();
    if (words.isEmpty())
        return {};
    return timeMark(widenedClockText(playerTimeText(segment.start))) + words;
}

QString draftInsertion(const QStringList& paragraphs, QChar before, QChar after) {
    QString text = paragraphs.join(QLatin1Char('\n'));
    if (text.isEmpty())
        return text;
    if (!before.isNull() && before != QLatin1Char('\n'))
        text.prepend(QLatin1Char('\n'));
    if (!after.isNull() && after != QLatin1Char('\n'))
        text.append(QLatin1Char('\n'));
    return text;
}

QString durationText(double seconds) {
    const qint64 whole = std::isfinite(seconds) ? qint64(std::max(0.0, seconds)) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString progressText(double done, double total, double elapsed) {
    QString text = QStringLiteral("已识别 %1 / %2　用时 %3")
                       .arg(durationText(done), durationText(total), durationText(elapsed));
    if (done > 0 && total > done)
        text += QStringLiteral("　约剩 %1").arg(durationText(elapsed / done * (total - done)));
    return text;
}

QString finishedText(int paragraphs, double elapsed) {
    return QStringLiteral("识别完成：%1 段，用时 %2").arg(paragraphs).arg(durationText(elapsed));
}

QString recognisingText(double done, double total) {
    if (!(total > 0) || !std::isfinite(done))
        return QStringLiteral("识别中");
    return QStringLiteral("识别中 %1%").arg(int(std::clamp(done / total, 0.0, 1.0) * 100));
}
