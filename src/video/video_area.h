#pragma once

#include <QWidget>

class QLabel;
class VideoOutput;
class VideoPane;

// The place of the picture, docked or in its own window, with the OpenGL pane inside; where
// OpenGL is missing, a line says so instead. The pane is made only for a first picture: from
// then on the whole window is drawn through OpenGL, which costs every key a redraw of the window
// (twice as slow with software OpenGL) and some 80 MB, a price only a video is worth.
class VideoArea : public QWidget {
    Q_OBJECT

public:
    explicit VideoArea(QWidget* parent = nullptr);

    // Makes the pane drawing from output, once; a null output: a player that draws no picture.
    void prepare(VideoOutput* output);
    // The OpenGL pane; null until prepared, or where OpenGL is missing.
    VideoPane* pane() const { return m_pane; }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    VideoPane* m_pane = nullptr;
    QLabel* m_missing = nullptr;
    bool m_prepared = false;
};
