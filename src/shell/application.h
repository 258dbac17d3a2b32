#pragma once

class QApplication;

// Everything the program sets on the application object before its first window: the title,
// the style and hints, the font substitutes and Qt's own texts in Chinese.
void setUpApplication(QApplication& app);
