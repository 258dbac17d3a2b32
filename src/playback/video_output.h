#pragma once

#include <QSize>

#include <functional>

// Where a player draws the picture of a video recording: into the OpenGL context current on the
// calling thread. Every call but the frame callback runs on the user-interface thread with the
// same context current that attach() was given.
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
    // Stops drawing and frees what attach() made; the picture is switched off until the next
    // attach(). Called before the context goes.
    virtual void detach() = 0;
    // Draws the current picture into the framebuffer, letterboxed to keep its aspect ratio.
    virtual void render(unsigned framebuffer, QSize pixels) = 0;
};
