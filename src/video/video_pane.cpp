#include "video/video_pane.h"

#include "playback/video_output.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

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

VideoPane::VideoPane(VideoOutput* output, QWidget* parent)
    : QOpenGLWidget(parent)
    , m_output(output) {
    setObjectName(QStringLiteral("VideoPane"));
    setFocusPolicy(Qt::NoFocus);
}

VideoPane::~VideoPane() {
    // The render context goes with the OpenGL context it was made in, and before the player.
    if (m_drawing) {
        makeCurrent();
        stopDrawing();
        doneCurrent();
    }
}

void VideoPane::initializeGL() {
    // Moving the pane into another window gives it a new OpenGL context: the player lets go of
    // the old one before it goes and starts again in the new one here.
    connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            makeCurrent();
            stopDrawing();
            doneCurrent();
        },
        Qt::DirectConnection);
    m_drawing = m_output->attach(&resolveFunction, nullptr, x11Display(), [this] {
        // From one of the player's threads: the picture is drawn on this one.
        QMetaObject::invokeMethod(this, &VideoPane::frameReady, Qt::QueuedConnection);
    });
}

void VideoPane::paintGL() {
    if (m_drawing) {
        m_output->render(defaultFramebufferObject(), size() * devicePixelRatioF());
        return;
    }
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void VideoPane::frameReady() {
    if (!m_drawing)
        return;
    // A hidden or minimised pane is not painted, yet the player waits for its frames to be
    // taken: they are drawn off screen then.
    if (!isVisible() || window()->isMinimized()) {
        makeCurrent();
        paintGL();
        doneCurrent();
        return;
    }
    update();
}

void VideoPane::stopDrawing() {
    if (!m_drawing)
        return;
    m_drawing = false;
    m_output->detach();
}
