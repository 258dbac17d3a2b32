#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window is shown: its wanted client size, or the largest that fits the screen's
// available area with the frame, never below its minimum; centred in the area, and with its
// frame's top-left corner inside the area when even the minimum does not fit, so that the title
// bar and the menu can always be reached. Returns the client geometry.
QRect fittedWindowGeometry(QSize wanted, QSize minimum, const QRect& available, const QMargins& frame);

// Where another of the program's windows first goes (its frame's top-left corner), so that it
// covers as little of the text as it can: beside the main window where the screen's free area
// has room for it, on the right, then on the left, level with the main window's top; else in the
// corner of the free area that covers the least of the text area (top right, bottom right, top
// left, bottom left, the first of those that cover as little).
QPoint placeBesideText(const QRect& mainWindowFrame, const QRect& text, QSize frame, const QRect& available);
