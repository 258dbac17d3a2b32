#include "settings/quoted_value.h"

namespace {

// Characters quoted at most; a longer value is cut to these and "…".
constexpr qsizetype kQuotedCharacters = 32;

} // namespace

QString quotedValue(const QString& value) {
    if (value.size() <= kQuotedCharacters)
        return value;
    qsizetype length = kQuotedCharacters;
    // A character outside the basic plane is never cut in half.
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length) + QStringLiteral("…");
}
