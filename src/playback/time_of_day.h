#pragma once

#include <QString>

#include <optional>

// A typed time of day as whole seconds since midnight: "hh:mm:ss", also with one-digit fields
// ("1:2:3") and without seconds ("01:23"); hour 0-23, minute and second 0-59. Blanks around
// the text are allowed. A fraction of a second, or anything else, gives nothing.
std::optional<int> timeOfDaySeconds(const QString& text);
