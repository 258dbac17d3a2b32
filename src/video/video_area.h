#pragma once

#include "video/picture_drawing.h"

#include <QWidget>

class QLabel;
class VideoOutput;
class VideoPane;

// The place of the picture, docked or in its own window, with the pane inside; where the picture
// needs OpenGL and OpenGL is missing, a line says so instead. The pane is made only for a first
// picture: OpenGL loads its driver, a price only a video is worth.
class VideoArea : public QWidget {
    Q_OBJECT

public:
    explicit VideoArea(QWidget* parent = nullptr);

    // Makes the pane drawing from output the given way, once; a null output: a player that draws
    // no picture.
    void prepare(VideoOutput* output, PictureDrawing drawing);
    // The pane; null until prepared, or where OpenGL is needed and missing.
    VideoPane* pane() const { return m_pane; }

signals:
    void doubleClicked();

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    VideoPane* m_pane = nullptr;
    QLabel* m_missing = nullptr;
    bool m_prepared = false;
};
