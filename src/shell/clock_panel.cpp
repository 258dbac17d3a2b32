#include "shell/clock_panel.h"

int clockPanelLeft(int windowOuterWidth) {
    return windowOuterWidth - kClockPanelWidth;
}
