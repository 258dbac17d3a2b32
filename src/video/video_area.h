#pragma once

#include <QWidget>

class QLabel;
class VideoOutput;
class VideoPane;

// The place of the picture, docked or in its own window, with the OpenGL pane inside; where
// OpenGL is missing, a line says so instead. The pane is made with the window: made later, it
// would turn the window into an OpenGL window then, and the window system would take the window
// down and make it anew under the typist's hands.
class VideoArea : public QWidget {
    Q_OBJECT

public:
    // A null output: a player that draws no picture.
    explicit VideoArea(VideoOutput* output, QWidget* parent = nullptr);

    // The OpenGL pane; null where OpenGL is missing or the player draws no picture.
    VideoPane* pane() const { return m_pane; }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    VideoPane* m_pane = nullptr;
    QLabel* m_missing = nullptr;
};
