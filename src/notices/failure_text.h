#pragma once

#include <QString>

// The text of the general report of unhandled failures: a full stop is added when the
// failure's last character sorts after "." (so "abc" and "失败" get one, "done." and "50%" do not).
QString failureReportText(const QString& failure);
