#pragma once

#include <QWidget>

class QLabel;
class VideoOutput;
class VideoPane;

// The place of the picture, docked or in its own window. The OpenGL pane inside is made only
// when a first picture is to be shown, so that a window that never shows one is drawn as it
// always was; where OpenGL is missing, a line says so instead.
class VideoArea : public QWidget {
    Q_OBJECT

public:
    explicit VideoArea(QWidget* parent = nullptr);

    // Makes the pane drawing from output, once; null output: a player that draws no picture.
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
