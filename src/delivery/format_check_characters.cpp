#include "delivery/format_check_characters.h"

namespace formatcheck {

QString quoted(QStringView text) {
    constexpr qsizetype kLongest = 20;
    if (text.size() <= kLongest)
        return text.toString();
    qsizetype cut = kLongest;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut).toString() + QStringLiteral("…");
}

} // namespace formatcheck
