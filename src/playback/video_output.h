#pragma once

#include <QSize>

#include <functional>

class QImage;

// Where a player draws the picture of a video recording: into the OpenGL context current on the
// calling thread, by itself into a native window, or into images in memory. Every call but the
// frame callback and renderImage() runs on the user-interface thread; with OpenGL, with the same
// context current that attach() was given.
class VideoOutput {
public:
    // Resolves an OpenGL function by name in the current context.
    using ResolveFunction = void* (*)(void* resolver, const char* name);

    virtual ~VideoOutput() = default;

    // Starts drawing into the current context; false when the player cannot draw there.
    // frameReady is called on any thread whenever a new picture is waiting to be drawn.
    // nativeDisplay is the X11 display for hardware decoding, or null. On a software renderer
    // the picture is scaled the cheapest way.
    virtual bool attach(ResolveFunction resolve, void* resolver, void* nativeDisplay, bool softwareRenderer,
                        std::function<void()> frameReady) = 0;
    // Starts the player drawing into a native window by itself (an X11 window id): on threads of
    // its own, scaled by the processor, with no OpenGL; false when it cannot. The window must
    // stay until detach().
    virtual bool attachWindow(unsigned long long window) = 0;
    // Starts the player drawing into images in memory, scaled by the processor: no OpenGL and no
    // native window. frameReady as for attach(); false when it cannot.
    virtual bool attachImages(std::function<void()> frameReady) = 0;
    // Stops drawing and frees what attach(), attachWindow() or attachImages() made; the picture is switched
    // off until the next attach. Called before the context or the window goes.
    virtual void detach() = 0;
    // Pictures the player has shown in the window of attachWindow() so far (estimated).
    virtual long long framesShown() const = 0;
    // Draws the current picture into the framebuffer, letterboxed to keep its aspect ratio.
    virtual void render(unsigned framebuffer, QSize pixels) = 0;
    // Draws the current picture of attachImages() into the image (QImage::Format_RGB32, filled
    // whole), letterboxed. Runs on any thread, one call at a time, never during detach().
    virtual void renderImage(QImage& image) = 0;
};
