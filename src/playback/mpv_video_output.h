#pragma once

#include "playback/video_output.h"

#include <functional>

struct mpv_handle;
struct mpv_render_context;

// The picture through libmpv's render API (OpenGL). The player it belongs to is told when drawing
// starts and stops, so that it switches the picture on and off: mpv can only decode a picture
// while a render context exists.
class MpvVideoOutput : public VideoOutput {
public:
    MpvVideoOutput(mpv_handle* mpv, std::function<void(bool drawing)> drawingChanged);
    ~MpvVideoOutput() override;

    bool attach(ResolveFunction resolve, void* resolver, void* nativeDisplay, bool softwareRenderer,
                std::function<void()> frameReady) override;
    void detach() override;
    void render(unsigned framebuffer, QSize pixels) override;

    bool isDrawing() const { return m_context != nullptr; }

private:
    void useCheapScaling();

    mpv_handle* m_mpv;
    std::function<void(bool)> m_drawingChanged;
    std::function<void()> m_frameReady;
    mpv_render_context* m_context = nullptr;
};
