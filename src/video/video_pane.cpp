#include "video/video_pane.h"

#include "playback/software_renderer.h"
#include "playback/video_output.h"
#include "video/picture_images.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void* resolveFunction(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

void* x11Display() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
#endif
    return nullptr;
}

} // namespace

// The native window the player draws into. Its buffer is swapped without waiting for the
// screen's refresh, and it never takes the keys.
class PictureSurface : public QOpenGLWindow {
public:
    explicit PictureSurface(VideoPane* pane)
        : m_pane(pane) {
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0);
        setFormat(format);
        setFlag(Qt::WindowDoesNotAcceptFocus);
    }

protected:
    void initializeGL() override { m_pane->startDrawing(); }
    void paintGL() override { m_pane->draw(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            emit m_pane->doubleClicked();
    }

private:
    VideoPane* m_pane;
};

// The native window the player draws into by itself: mpv makes its own window inside it, which
// follows its size and selects no mouse events, so a double-click arrives here. Qt paints
// nothing into it.
class PlayerSurface : public QWindow {
public:
    explicit PlayerSurface(VideoPane* pane)
        : m_pane(pane) {
        setSurfaceType(QSurface::RasterSurface);
        setFlag(Qt::WindowDoesNotAcceptFocus);
    }
    // The pane goes first; this window follows with the pane's children.
    void paneGone() { m_pane = nullptr; }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (m_pane && isExposed())
            m_pane->startPlayerDrawing();
    }
    // The player draws only while this window is shown: mpv would take this window's being
    // shown again for its own window's, which would then stay hidden. A minimised window keeps
    // it, as its picture is already on: taking the picture back would stall the sound a moment.
    void hideEvent(QHideEvent*) override {
        if (m_pane && !m_pane->window()->isMinimized())
            m_pane->stopDrawing();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (m_pane && event->button() == Qt::LeftButton)
            emit m_pane->doubleClicked();
    }

private:
    VideoPane* m_pane;
};

// Paints the images the player draws, at this widget's size in pixels; until the first one, black.
class PictureImageView : public QWidget {
public:
    explicit PictureImageView(VideoPane* pane)
        : QWidget(pane)
        , m_pane(pane) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_pane->m_image.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(rect(), m_pane->m_image);
    }
    void resizeEvent(QResizeEvent*) override { m_pane->m_images->setSize(size() * devicePixelRatio()); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            emit m_pane->doubleClicked();
    }

private:
    VideoPane* m_pane;
};

VideoPane::VideoPane(VideoOutput* output, PictureDrawing drawing, QWidget* parent)
    : QWidget(parent)
    , m_output(output) {
    setObjectName(QStringLiteral("VideoPane"));
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (drawing == PictureDrawing::Images) {
        // Drawn from the start: a plain widget, nothing native to wait for.
        m_images = new PictureImages(output, this);
        connect(m_images, &PictureImages::drawn, this, &VideoPane::showImage);
        m_imageView = new PictureImageView(this);
        layout->addWidget(m_imageView);
        m_drawing = m_images->start();
        return;
    }
    QWindow* surface = nullptr;
    if (drawing == PictureDrawing::ByPlayer)
        surface = m_playerSurface = new PlayerSurface(this);
    else
        surface = m_surface = new PictureSurface(this);
    QWidget* container = QWidget::createWindowContainer(surface, this);
    container->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(container);
}

VideoPane::~VideoPane() {
    if (m_images) {
        stopDrawing();
        return;
    }
    // The player's window goes with its surface, after this pane: the player lets go of it first.
    if (m_playerSurface) {
        stopDrawing();
        m_playerSurface->paneGone();
        return;
    }
    // The render context goes with the OpenGL context it was made in, and before the player.
    if (m_drawing) {
        m_surface->makeCurrent();
        stopDrawing();
        m_surface->doneCurrent();
    }
    // The surface goes with the children, after this pane: its context no longer calls back.
    if (QOpenGLContext* context = m_surface->context())
        disconnect(context, nullptr, this, nullptr);
}

PictureDrawing VideoPane::drawing() const {
    if (m_images)
        return PictureDrawing::Images;
    return m_playerSurface ? PictureDrawing::ByPlayer : PictureDrawing::OpenGL;
}

void VideoPane::leavingWindow() {
    // A plain widget goes into the next window as it is.
    if (m_images)
        return;
    if (m_playerSurface) {
        // Made anew in the next window; the player draws into the new one once it is shown.
        stopDrawing();
        if (m_playerSurface->handle())
            m_playerSurface->destroy();
        return;
    }
    // The native window is made anew in the next window, with a new OpenGL context: a window of
    // Mesa's software OpenGL taken over into another window as it is is no longer drawn.
    if (m_surface->handle())
        m_surface->destroy();
}

long long VideoPane::framesDrawn() const {
    return m_playerSurface ? m_output->framesShown() : m_frames;
}

QImage VideoPane::grabFramebuffer() {
    if (m_imageView) {
        // What is on screen where the picture is painted; the image alone while it is hidden.
        if (!m_imageView->isVisible() || !window()->windowHandle() || !window()->windowHandle()->isExposed())
            return m_image;
        const QPoint at = m_imageView->mapTo(window(), QPoint(0, 0));
        return m_imageView->screen()
            ->grabWindow(window()->winId(), at.x(), at.y(), m_imageView->width(), m_imageView->height())
            .toImage();
    }
    if (m_playerSurface) {
        // What is on screen in the window, the player's own window inside it included.
        if (!m_playerSurface->handle() || !m_playerSurface->screen())
            return {};
        return m_playerSurface->screen()->grabWindow(m_playerSurface->winId()).toImage();
    }
    if (!m_surface->isValid())
        return {};
    // What a window's buffer holds after it was put on screen is undefined: the current picture
    // is drawn again and read before it goes anywhere.
    m_surface->makeCurrent();
    if (m_drawing)
        m_output->render(m_surface->defaultFramebufferObject(),
                         m_surface->size() * m_surface->devicePixelRatio());
    QImage picture = m_surface->grabFramebuffer();
    m_surface->doneCurrent();
    return picture;
}

void VideoPane::startDrawing() {
    // A native window made anew (moved to another screen) gets a new OpenGL context: the player
    // lets go of the old one before it goes and starts again in the new one here.
    QOpenGLContext* context = m_surface->context();
    connect(
        context, &QOpenGLContext::aboutToBeDestroyed, this,
        [this, context] {
            // The window no longer hands out its context by now: it is made current directly.
            if (!m_drawing)
                return;
            context->makeCurrent(m_surface);
            stopDrawing();
            context->doneCurrent();
        },
        Qt::DirectConnection);
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    m_renderer = QString::fromLatin1(name ? name : "");
    m_software = isSoftwareRenderer(m_renderer);
    m_drawing = m_output->attach(&resolveFunction, nullptr, x11Display(), m_software, [this] {
        // From one of the player's threads: the picture is drawn on this one.
        QMetaObject::invokeMethod(this, &VideoPane::frameReady, Qt::QueuedConnection);
    });
}

void VideoPane::startPlayerDrawing() {
    if (!m_drawing)
        m_drawing = m_output->attachWindow(m_playerSurface->winId());
}

void VideoPane::draw() {
    if (m_drawing) {
        // Drawn at the pane's own size: on a software renderer every pixel costs.
        m_output->render(m_surface->defaultFramebufferObject(),
                         m_surface->size() * m_surface->devicePixelRatio());
        ++m_frames;
        return;
    }
    QOpenGLFunctions* gl = m_surface->context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void VideoPane::frameReady() {
    if (!m_drawing)
        return;
    // A hidden or minimised pane is not painted, yet the player waits for its frames to be
    // taken: they are drawn off screen then.
    if (!m_surface->isExposed()) {
        m_surface->makeCurrent();
        draw();
        m_surface->doneCurrent();
        return;
    }
    m_surface->update();
}

void VideoPane::showImage(const QImage& picture) {
    m_image = picture;
    m_image.setDevicePixelRatio(m_imageView->devicePixelRatio());
    ++m_frames;
    m_imageView->update();
    m_images->taken();
}

void VideoPane::stopDrawing() {
    if (!m_drawing)
        return;
    m_drawing = false;
    if (m_images)
        m_images->stop();
    else
        m_output->detach();
}
