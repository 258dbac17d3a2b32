#pragma once

#include "playback/video_output.h"

#include <functional>

struct mpv_handle;
struct mpv_render_context;
struct mpv_render_param;

// The picture through libmpv's render API (OpenGL, or images in memory that the processor scales),
// or drawn by mpv itself into a native window (its X11 output, which scales in the processor). The player it
// belongs to is told when drawing starts and stops, so that it switches the picture on and off: mpv decodes a
// picture only while it has somewhere to draw it.
class MpvVideoOutput : public VideoOutput {
public:
    MpvVideoOutput(mpv_handle* mpv, std::function<void(bool drawing)> drawingChanged);
    ~MpvVideoOutput() override;

    bool attach(ResolveFunction resolve, void* resolver, void* nativeDisplay, bool softwareRenderer,
                std::function<void()> frameReady) override;
    bool attachWindow(unsigned long long window) override;
    bool attachImages(std::function<void()> frameReady) override;
    void detach() override;
    void render(unsigned framebuffer, QSize pixels) override;
    void renderImage(QImage& image) override;
    long long framesShown() const override;

    bool isDrawing() const { return m_context != nullptr || m_window != 0; }

private:
    void useCheapScaling();
    bool createContext(mpv_render_param* params, std::function<void()> frameReady);

    mpv_handle* m_mpv;
    std::function<void(bool)> m_drawingChanged;
    std::function<void()> m_frameReady;
    mpv_render_context* m_context = nullptr;
    unsigned long long m_window = 0;
};
