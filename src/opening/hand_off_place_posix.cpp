#include "opening/hand_off.h"

#include <QByteArray>

HandOffPlace currentHandOffPlace() {
    HandOffPlace place;
    place.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    place.display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (place.display.isEmpty())
        place.display = qEnvironmentVariable("DISPLAY");
    return place;
}
