#include "video/picture_drawing.h"

#include "playback/software_renderer.h"

#include <QGuiApplication>
#include <QStringList>

#if defined(TAVRILO_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>
#endif

namespace {

#if defined(TAVRILO_XCB)
// Which of these extensions the X server offers; the questions go out together, one wait in all.
QStringList offeredExtensions(xcb_connection_t* connection, const QStringList& names) {
    std::vector<QByteArray> latin(names.size());
    std::vector<xcb_query_extension_cookie_t> cookies;
    for (qsizetype i = 0; i < names.size(); ++i) {
        latin[i] = names[i].toLatin1();
        cookies.push_back(xcb_query_extension(connection, uint16_t(latin[i].size()), latin[i].constData()));
    }
    QStringList offered;
    for (qsizetype i = 0; i < names.size(); ++i) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        if (reply && reply->present)
            offered.append(names[i]);
        std::free(reply);
    }
    return offered;
}
#endif

} // namespace

PictureDrawing pictureDrawingForDisplay() {
#if defined(Q_OS_WIN)
    // OpenGL on Windows is only as good as the graphics driver: a remote desktop or a virtual
    // machine offers OpenGL 1.1, which the player cannot draw with, and under Wine neither OpenGL
    // nor the player's own output (Direct3D) into a window showed a picture. Images always do.
    return PictureDrawing::Images;
#else
#if defined(TAVRILO_XCB)
    // The offscreen platform answers as X11 too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QStringList offered = offeredExtensions(x11->connection(), directRenderingExtensions());
        if (onlySoftwareOpenGL(offered, qgetenv("LIBGL_ALWAYS_SOFTWARE")))
            return PictureDrawing::ByPlayer;
    }
#endif
    return PictureDrawing::OpenGL;
#endif
}
