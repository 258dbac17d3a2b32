#include "notices/failure_text.h"

QString failureReportText(const QString& failure) {
    if (!failure.isEmpty() && failure.back() > QLatin1Char('.'))
        return failure + QLatin1Char('.');
    return failure;
}
