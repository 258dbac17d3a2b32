#pragma once

// What every reader of a recording's sound through FFmpeg shares: owners of FFmpeg's objects, the
// opening of a recording's sound, the callback that lets a flag cancel a read, and the conversion
// of decoded frames into floats.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// An AVIOInterruptCB callback whose opaque pointer is a std::atomic<bool>: true stops the read.
int cancelledRead(void* flag);

// A recording's sound opened for decoding: its container, its first sound stream's number, and
// that stream's decoder, opened.
struct OpenedSound {
    enum class Outcome {
        Opened,
        Unreadable, // no file, or not one that FFmpeg opens and decodes
        NoSound,    // a recording without a sound stream
    };
    Outcome outcome = Outcome::Unreadable;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder;
    int stream = -1;

    bool opened() const { return outcome == Outcome::Opened; }
};

// Opens the recording's first sound stream. Only the file itself is read: a folder, pipe or device
// is refused (opening a pipe would wait for a writer), and no playlist or manifest leads FFmpeg to
// the network. Every other stream is discarded, so a video's pictures are skipped unread where the
// container allows. The flag cancels the opening and the reads after it.
OpenedSound openSound(const QString& path, const std::atomic<bool>& cancelled);

// The conversion of decoded frames into interleaved floats, for one sound shape: a recording's
// sound can change its channels, rate or sample format between frames (a stereo MP3 followed by
// a mono one, television sound going from 5.1 to stereo), and each shape needs its own.
class SoundConversion {
public:
    // rate: the rate to convert to, or the frame's own; mono: all channels mixed into one.
    explicit SoundConversion(std::optional<int> rate = {}, bool mono = false);
    ~SoundConversion();
    SoundConversion(const SoundConversion&) = delete;
    SoundConversion& operator=(const SoundConversion&) = delete;

    // Made anew whenever the frame's shape is not the one it converts; false when it cannot be.
    bool fits(const AVFrame& frame);
    bool ready() const { return bool(m_resampler); }
    int channels() const; // of what it gives
    int rate() const;     // the same
    // Converts the frame (nullptr: what the resampler still holds) into samples; the frames
    // converted (0 on a failure).
    int convert(const AVFrame* frame, std::vector<float>& samples);

private:
    const std::optional<int> m_outRate;
    const bool m_mono;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    AVChannelLayout m_layout{};
    int m_format = -1;
    int m_rate = 0;
};
