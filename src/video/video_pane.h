#pragma once

#include "video/picture_drawing.h"

#include <QImage>
#include <QString>
#include <QWidget>

class PictureImages;
class PictureImageView;
class PictureSurface;
class PlayerSurface;
class VideoOutput;

// The picture of a video recording, in a native window of its own inside this widget: drawn
// there through OpenGL with the player's frames, or by the player itself; or painted as images
// that the player draws on a thread of its own. The window around it stays drawn as before,
// without OpenGL, so a key's redraw of the text never waits for the picture. Takes no keyboard
// focus (the keys stay with the text area) and reports double-clicks on the picture.
class VideoPane : public QWidget {
    Q_OBJECT

public:
    VideoPane(VideoOutput* output, PictureDrawing drawing, QWidget* parent = nullptr);
    ~VideoPane() override;

    // Whether the player draws into this pane now.
    bool isDrawing() const { return m_drawing; }
    // The picture as last drawn.
    QImage grabFramebuffer();
    PictureDrawing drawing() const;
    // The OpenGL renderer drawing the picture (GL_RENDERER); empty before the first drawing, and
    // where the player draws.
    QString renderer() const { return m_renderer; }
    // Frames drawn so far.
    long long framesDrawn() const;
    // The pane is about to go into another window (docked or into its own).
    void leavingWindow();

signals:
    void doubleClicked();

private:
    friend class PictureImageView;
    friend class PictureSurface;
    friend class PlayerSurface;
    void startDrawing();
    void startPlayerDrawing();
    void draw();
    void frameReady();
    void stopDrawing();
    void showImage(const QImage& picture);

    VideoOutput* m_output;
    PictureSurface* m_surface = nullptr;
    PlayerSurface* m_playerSurface = nullptr;
    PictureImageView* m_imageView = nullptr;
    PictureImages* m_images = nullptr;
    QImage m_image;
    QString m_renderer;
    bool m_software = false;
    bool m_drawing = false;
    long long m_frames = 0;
};
