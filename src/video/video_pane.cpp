#include "video/video_pane.h"

#include "playback/software_renderer.h"
#include "playback/video_output.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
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

VideoPane::VideoPane(VideoOutput* output, QWidget* parent)
    : QWidget(parent)
    , m_output(output) {
    setObjectName(QStringLiteral("VideoPane"));
    setFocusPolicy(Qt::NoFocus);
    m_surface = new PictureSurface(this);
    QWidget* container = QWidget::createWindowContainer(m_surface, this);
    container->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
}

VideoPane::~VideoPane() {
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

void VideoPane::leavingWindow() {
    // The native window is made anew in the next window, with a new OpenGL context: a window of
    // Mesa's software OpenGL taken over into another window as it is is no longer drawn.
    if (m_surface->handle())
        m_surface->destroy();
}

QImage VideoPane::grabFramebuffer() {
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

void VideoPane::stopDrawing() {
    if (!m_drawing)
        return;
    m_drawing = false;
    m_output->detach();
}
