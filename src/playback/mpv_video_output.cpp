#include "playback/mpv_video_output.h"

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

MpvVideoOutput::MpvVideoOutput(mpv_handle* mpv, std::function<void(bool drawing)> drawingChanged)
    : m_mpv(mpv)
    , m_drawingChanged(std::move(drawingChanged)) {}

MpvVideoOutput::~MpvVideoOutput() {
    // The render context can only be freed with its OpenGL context current: the pane detaches
    // before the player goes.
    if (isDrawing())
        qWarning("The video output is still attached as the player goes");
}

bool MpvVideoOutput::attach(ResolveFunction resolve, void* resolver, void* nativeDisplay,
                            bool softwareRenderer, std::function<void()> frameReady) {
    if (isDrawing())
        detach();
    if (softwareRenderer)
        useCheapScaling();
    mpv_opengl_init_params gl{resolve, resolver};
    int advancedControl = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        // Lets hardware decoding hand its pictures to OpenGL under X11.
        {nativeDisplay ? MPV_RENDER_PARAM_X11_DISPLAY : MPV_RENDER_PARAM_INVALID, nativeDisplay},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return createContext(params, std::move(frameReady));
}

bool MpvVideoOutput::createContext(mpv_render_param* params, std::function<void()> frameReady) {
    if (mpv_render_context_create(&m_context, m_mpv, params) < 0) {
        m_context = nullptr;
        return false;
    }
    m_frameReady = std::move(frameReady);
    mpv_render_context_set_update_callback(
        m_context, [](void* self) { static_cast<MpvVideoOutput*>(self)->m_frameReady(); }, this);
    m_drawingChanged(true);
    return true;
}

bool MpvVideoOutput::attachImages(std::function<void()> frameReady) {
    if (isDrawing())
        detach();
    // Scaled by libswscale as mpv's own window output does: bilinear, the fast way.
    mpv_set_option_string(m_mpv, "sws-scaler", "bilinear");
    mpv_set_option_string(m_mpv, "sws-fast", "yes");
    int advancedControl = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return createContext(params, std::move(frameReady));
}

bool MpvVideoOutput::attachWindow(unsigned long long window) {
    if (isDrawing())
        detach();
    // mpv makes its own window inside this one, follows its size, and takes neither keys nor the
    // mouse: a double-click reaches the window around it. Its picture is scaled by the processor,
    // bilinear: a picture a few hundred pixels wide shows no difference, the processor does. The
    // video chain starts only once the track is chosen.
    static constexpr const char* kOptions[][2] = {
        {"vo", "x11"},
        {"sws-scaler", "bilinear"},
        {"input-cursor", "no"},
        {"cursor-autohide", "no"},
        {"stop-screensaver", "no"},
    };
    for (const auto& option : kOptions) {
        if (mpv_set_option_string(m_mpv, option[0], option[1]) < 0)
            return false;
    }
    if (mpv_set_option_string(m_mpv, "wid", QByteArray::number(window).constData()) < 0)
        return false;
    m_window = window;
    m_drawingChanged(true);
    return true;
}

void MpvVideoOutput::useCheapScaling() {
    // Drawn by the processor, the picture is scaled as mpv's fast profile does: bilinear, without
    // dithering, debanding or the costly linear-light steps, whatever newer players make the
    // default. A picture a few hundred pixels wide shows no difference; the typist's processor
    // does. (The renderer is the same for the whole run, so nothing is set back.)
    static constexpr const char* kOptions[][2] = {
        {"scale", "bilinear"},         {"dscale", "bilinear"},
        {"cscale", "bilinear"},        {"dither-depth", "no"},
        {"correct-downscaling", "no"}, {"linear-downscaling", "no"},
        {"sigmoid-upscaling", "no"},   {"deband", "no"},
        {"hdr-compute-peak", "no"},
    };
    for (const auto& option : kOptions)
        mpv_set_option_string(m_mpv, option[0], option[1]);
}

void MpvVideoOutput::detach() {
    if (m_window) {
        // Switching the picture off closes mpv's output and its window at once: the window
        // around it may go after this.
        m_drawingChanged(false);
        m_window = 0;
        return;
    }
    if (!m_context)
        return;
    // The picture is switched off first, so that mpv stops its video chain in order rather than
    // losing its output under it.
    m_drawingChanged(false);
    mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
    mpv_render_context_free(m_context);
    m_context = nullptr;
}

void MpvVideoOutput::render(unsigned framebuffer, QSize pixels) {
    if (!m_context)
        return;
    mpv_opengl_fbo target{static_cast<int>(framebuffer), pixels.width(), pixels.height(), 0};
    int flipY = 1;
    // Never wait for a frame's display time here: this runs on the thread that takes the keys.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
}

void MpvVideoOutput::renderImage(QImage& image) {
    if (!m_context || image.isNull())
        return;
    int size[] = {image.width(), image.height()};
    // QImage's RGB32 is a 32-bit 0xffRRGGBB: blue first in memory on a little-endian processor.
    char format[] = "bgr0";
    size_t stride = size_t(image.bytesPerLine());
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
}

long long MpvVideoOutput::framesShown() const {
    if (!m_window)
        return 0;
    // The frame the position has reached, less those mpv dropped on the way.
    const auto count = [this](const char* name) {
        int64_t value = 0;
        mpv_get_property(m_mpv, name, MPV_FORMAT_INT64, &value);
        return static_cast<long long>(value);
    };
    return count("estimated-frame-number") - count("frame-drop-count") - count("decoder-frame-drop-count");
}
