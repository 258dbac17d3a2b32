#pragma once

#include <QWidget>

// The picture in a window of its own: above the other windows, resizable. Closing it or a
// double-click on the picture puts the picture back into the main window; the keys typed while
// it is active belong to the text area.
class VideoWindow : public QWidget {
    Q_OBJECT

public:
    explicit VideoWindow(QWidget* owner);

    // Holds the pane, filling the window.
    void hold(QWidget* pane);

signals:
    void closing();
    void keyPressed(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
