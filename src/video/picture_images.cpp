/*
 * One thread draws the images. It sleeps on m_wake until asked, draws at m_size, then waits for
 * taken() before drawing again. ask() comes from the player on a new picture and from setSize. It
 * only sets a flag, so pictures that come while an image waits are drawn once. The size and all
 * three flags are shared under m_mutex.
 */
#include "video/picture_images.h"

#include "playback/video_output.h"

PictureImages::PictureImages(VideoOutput* output, QObject* parent)
    : QObject(parent)
    , m_output(output) {}

PictureImages::~PictureImages() {
    stop();
}

bool PictureImages::start() {
    if (isDrawing())
        return true;
    m_stopping = false;
    m_waiting = false;
    if (!m_output->attachImages([this] { ask(); }))
        return false;
    m_thread = std::thread([this] { run(); });
    ask();
    return true;
}

void PictureImages::stop() {
    if (!isDrawing())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    // No image is drawn any more: the player may let go of its pictures.
    m_output->detach();
}

void PictureImages::setSize(QSize pixels) {
    {
        const std::lock_guard lock(m_mutex);
        if (pixels == m_size)
            return;
        m_size = pixels;
    }
    ask();
}

void PictureImages::taken() {
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = false;
    }
    m_wake.notify_one();
}

void PictureImages::ask() {
    {
        const std::lock_guard lock(m_mutex);
        m_asked = true;
    }
    m_wake.notify_one();
}

void PictureImages::run() {
    for (;;) {
        QSize size;
        {
            std::unique_lock lock(m_mutex);
            // Wakes only to stop, or when asked while no image waits and the size is not empty.
            // With an empty size, as before the first setSize, the ask stays pending.
            m_wake.wait(lock, [this] { return m_stopping || (m_asked && !m_waiting && !m_size.isEmpty()); });
            if (m_stopping)
                return;
            m_asked = false;
            m_waiting = true;
            size = m_size;
        }
        QImage picture(size, QImage::Format_RGB32);
        m_output->renderImage(picture);
        // Queued to this object's thread, and dropped there if this object has gone meanwhile.
        emit drawn(picture);
    }
}
