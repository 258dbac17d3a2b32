#include "notices/failure_text.h"

#include <algorithm>

namespace {

bool isChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return character.unicode() >= 0x2E80; });
}

} // namespace

QString failureReportText(const QString& failure) {
    if (failure.isEmpty())
        return failure;
    // A Chinese text ends as a Chinese sentence does.
    if (isChinese(failure)) {
        static const QString endings = QStringLiteral("。！？!?.…");
        return endings.contains(failure.back()) ? failure : failure + QChar(0x3002);
    }
    if (failure.back() > QLatin1Char('.'))
        return failure + QLatin1Char('.');
    return failure;
}
