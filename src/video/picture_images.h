#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <mutex>
#include <thread>

class VideoOutput;

// The pictures of a video drawn by the player into images on a thread of their own, so that
// scaling a picture never holds up a key. An image is drawn when the player has a new picture or
// the size changed; at most one waits to be taken at a time, so a busy window never falls behind
// by more than one picture: what came meanwhile is drawn once, as the newest.
class PictureImages : public QObject {
    Q_OBJECT

public:
    explicit PictureImages(VideoOutput* output, QObject* parent = nullptr);
    ~PictureImages() override;

    // Starts the player drawing; false when it cannot.
    bool start();
    // Stops the thread, then the player's drawing.
    void stop();
    bool isDrawing() const { return m_thread.joinable(); }
    // The size in pixels of the images from now on; the current picture is drawn again at it.
    void setSize(QSize pixels);
    // The image of drawn() has been taken: the next one may be drawn.
    void taken();

signals:
    // A new image, on the thread this object belongs to.
    void drawn(const QImage& picture);

private:
    // From the player's threads as from this one.
    void ask();
    void run();

    VideoOutput* m_output;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QSize m_size;
    bool m_asked = false;
    bool m_waiting = false;
    bool m_stopping = false;
};
