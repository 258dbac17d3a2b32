/*
 * Decides from the renderer's name, the X server's extensions and the environment value whether
 * OpenGL is drawn by the processor.
 */
#include "playback/software_renderer.h"

bool isSoftwareRenderer(const QString& renderer) {
    // A case-insensitive substring match, so "llvmpipe (LLVM 15.0)" matches.
    for (const char* name : {"llvmpipe", "softpipe", "software", "swrast"}) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList directRenderingExtensions() {
    return {QStringLiteral("DRI3"), QStringLiteral("DRI2"), QStringLiteral("NV-GLX")};
}

bool onlySoftwareOpenGL(const QStringList& serverExtensions, const QByteArray& alwaysSoftware) {
    const QByteArray asked = alwaysSoftware.trimmed().toLower();
    // Any of these values, after trimming and lowercasing, forces software. Otherwise, any one
    // direct-rendering extension means hardware.
    if (asked == "1" || asked == "true" || asked == "yes" || asked == "y")
        return true;
    for (const QString& direct : directRenderingExtensions()) {
        if (serverExtensions.contains(direct))
            return false;
    }
    return true;
}
