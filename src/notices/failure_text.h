#pragma once

#include <QString>

// The text of the general report of unhandled failures. A Chinese text ends with "。" (added
// unless it ends a sentence already); any other gets a full stop when its last character sorts
// after "." (so "abc" gets one, "done." and "50%" do not).
QString failureReportText(const QString& failure);
