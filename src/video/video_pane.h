#pragma once

#include <QOpenGLWidget>

class VideoOutput;

// The picture of a video recording, drawn by the player through OpenGL. Takes no keyboard focus
// (the keys stay with the text area) and leaves double-clicks to the area around it.
class VideoPane : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit VideoPane(VideoOutput* output, QWidget* parent = nullptr);
    ~VideoPane() override;

    // Whether the player draws into this pane now.
    bool isDrawing() const { return m_drawing; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void frameReady();
    void stopDrawing();

    VideoOutput* m_output;
    bool m_drawing = false;
};
