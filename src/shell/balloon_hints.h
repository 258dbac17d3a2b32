#pragma once

class QApplication;

// Hints drawn as balloons: black frame, the system's info colours, shown 1 ms after the mouse
// comes to rest. Installs the program's style (Fusion) with that hint delay.
void installBalloonHints(QApplication& app);

// The program's style set before the application object is made: Qt then makes no style of the
// platform's only to have it replaced (on Windows one loaded from a plugin, drawing themed
// parts). installBalloonHints() keeps a style set this way.
void installProgramStyle();
