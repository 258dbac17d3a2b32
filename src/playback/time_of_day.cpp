/*
 * Parses the time with one regular expression, then checks the ranges and refuses any nonzero
 * fraction.
 */
#include "playback/time_of_day.h"

#include <QRegularExpression>

std::optional<int> timeOfDaySeconds(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    // Without seconds the group is empty, and toInt gives 0.
    const int seconds = match.captured(3).toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // A time with a fraction of a second is no whole number of seconds.
    if (match.captured(4).toInt() != 0)
        return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}
