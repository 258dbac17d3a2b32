/*
 * Pure arithmetic on the rectangles passed in: one function sizes and centres a window's client
 * area inside the available area, the other picks a top-left corner for a second window, beside
 * the main window or in the corner that covers the least text.
 */
#include "shell/window_fit.h"

#include <algorithm>

QRect fittedWindowGeometry(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    // Bounded first, then expanded, so the minimum wins: wanted 1000x681, room 800x600 and minimum
    // 600x650 give 800x650.
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    // With the area at left 0 and 800 wide and an outer width of 900, the centred left would be
    // -50; the max keeps it at 0.
    const int left = std::max(available.left(), available.left() + (available.width() - outer.width()) / 2);
    const int top = std::max(available.top(), available.top() + (available.height() - outer.height()) / 2);
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

QPoint placeBesideText(const QRect& mainWindowFrame, const QRect& text, QSize frame, const QRect& available) {
    const int left = available.left();
    const int right = std::max(left, available.left() + available.width() - frame.width());
    const int top = available.top();
    const int bottom = std::max(top, available.top() + available.height() - frame.height());
    const int level = std::clamp(mainWindowFrame.top(), top, bottom);
    if (mainWindowFrame.left() + mainWindowFrame.width() + frame.width() <=
        available.left() + available.width())
        return {mainWindowFrame.left() + mainWindowFrame.width(), level};
    if (mainWindowFrame.left() - frame.width() >= available.left())
        return {mainWindowFrame.left() - frame.width(), level};
    // A corner covers the least: along each side, how much of the text a window covers first grows,
    // then shrinks again.
    const QPoint corners[] = {{right, top}, {right, bottom}, {left, top}, {left, bottom}};
    const auto covered = [&](QPoint place) {
        const QRect over = QRect(place, frame) & text;
        // Widened to qint64 so that the product cannot overflow an int.
        return qint64(over.width()) * over.height();
    };
    return *std::min_element(std::begin(corners), std::end(corners),
                             [&](QPoint a, QPoint b) { return covered(a) < covered(b); });
}
