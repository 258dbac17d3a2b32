#include "playback/clock_text.h"

#include <algorithm>
#include <cmath>

QString playerTimeText(double seconds) {
    const long long whole =
        std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::min(seconds, 1e12)) : 0;
    const auto two = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString minutesAndSeconds = two(whole / 60 % 60) + QLatin1Char(':') + two(whole % 60);
    if (whole < 3600)
        return minutesAndSeconds;
    return two(whole / 3600) + QLatin1Char(':') + minutesAndSeconds;
}

QString widenedClockText(const QString& playerText) {
    return playerText.size() == 5 ? QStringLiteral("00:") + playerText : playerText;
}
