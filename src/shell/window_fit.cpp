#include "shell/window_fit.h"

#include <algorithm>

QRect fittedWindowGeometry(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    const int left = std::max(available.left(), available.left() + (available.width() - outer.width()) / 2);
    const int top = std::max(available.top(), available.top() + (available.height() - outer.height()) / 2);
    return {QPoint(left + frame.left(), top + frame.top()), size};
}
