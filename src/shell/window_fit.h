#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window is shown: its wanted client size, or the largest that fits the screen's
// available area with the frame, never below its minimum; centred in the area, and with its
// frame's top-left corner inside the area when even the minimum does not fit, so that the title
// bar and the menu can always be reached. Returns the client geometry.
QRect fittedWindowGeometry(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame);
