#include "playback/whole_number.h"

#include "settings/quoted_value.h"

#include <limits>

std::optional<qint32> wholeNumber(const QString& text) {
    qsizetype at = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

QString notAWholeNumberText(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

std::optional<int> boundedNumber(const QString& text, int lowest, int highest, const QString& what,
                                 QStringList& problems) {
    const auto number = wholeNumber(text);
    if (!number) {
        problems << notAWholeNumberText(quotedValue(text));
        return std::nullopt;
    }
    if (*number < lowest || *number > highest) {
        problems << QStringLiteral("%1“%2”不在 %3 到 %4 之间")
                        .arg(what, quotedValue(text))
                        .arg(lowest)
                        .arg(highest);
        return std::nullopt;
    }
    return int(*number);
}
