#pragma once

class QApplication;

// Hints drawn as balloons: black frame, the system's info colours, shown 1 ms after the mouse
// comes to rest. Installs the program's style (Fusion) with that hint delay.
void installBalloonHints(QApplication& app);
