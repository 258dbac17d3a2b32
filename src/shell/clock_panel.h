#pragma once

// The clock panel sits at the right end of the player strip: its left edge is the window's
// outer width (frame included) minus its own width, so its far end is cut by the strip's edge.
constexpr int kClockPanelWidth = 527;

int clockPanelLeft(int windowOuterWidth);
