#include "keys/global_key_grabber.h"

#include <QGuiApplication>

#ifdef TAVRILO_XCB
#include "keys/xcb_key_grabber.h"

#include <QtGui/qguiapplication_platform.h>
#endif

#ifdef _WIN32
std::unique_ptr<GlobalKeyGrabber> createWindowsKeyGrabber();
#endif

std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber() {
#ifdef _WIN32
    return createWindowsKeyGrabber();
#else
#ifdef TAVRILO_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* connection = x11->connection())
                return std::make_unique<XcbKeyGrabber>(connection);
#endif
    // Wayland and the screenless platforms let no program take keys for itself.
    return std::make_unique<GlobalKeyGrabber>();
#endif
}
