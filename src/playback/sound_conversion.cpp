/*
 * Opens a recording's best audio stream for decoding and turns its decoded frames into interleaved
 * floats. openSound allows only a regular file, reached through FFmpeg's file protocol, with the
 * cancel flag as its interrupt callback. It discards every other stream and opens a decoder, and
 * on any failure it leaves outcome at Unreadable. SoundConversion keeps one resampler for the
 * current frame shape. Call fits() on each frame before convert(): it rebuilds the resampler when
 * the sample format, rate or layout changes.
 */
#include "playback/sound_conversion.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

// A nonzero return makes FFmpeg abort the blocking call in progress; the flag is read afresh at
// each poll.
int cancelledRead(void* flag) {
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

OpenedSound openSound(const QString& path, const std::atomic<bool>& cancelled) {
    OpenedSound sound;
    if (!QFileInfo(path).isFile())
        return sound;
#ifdef Q_OS_WIN
    const QByteArray name = path.toUtf8(); // FFmpeg's file protocol takes UTF-8 names there
#else
    const QByteArray name = QFile::encodeName(path);
#endif
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return sound;
    // Set before opening, so a cancel interrupts the probing too, not just later reads.
    opened->interrupt_callback = AVIOInterruptCB{cancelledRead, const_cast<std::atomic<bool>*>(&cancelled)};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opening = avformat_open_input(&opened, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opening < 0)
        return sound; // freed by avformat_open_input
    // From here the owner closes the input on every return, including the failures below, which
    // keep outcome Unreadable.
    sound.format.reset(opened);
    if (avformat_find_stream_info(sound.format.get(), nullptr) < 0)
        return sound;
    const AVCodec* codec = nullptr;
    // With no wanted or related stream (-1), FFmpeg's own ranking chooses; codec receives the
    // decoder for it.
    sound.stream = av_find_best_stream(sound.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (sound.stream < 0 || !codec) {
        sound.outcome = OpenedSound::Outcome::NoSound;
        return sound;
    }
    for (unsigned i = 0; i < sound.format->nb_streams; ++i)
        sound.format->streams[i]->discard = int(i) == sound.stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    sound.decoder.reset(avcodec_alloc_context3(codec));
    if (!sound.decoder ||
        avcodec_parameters_to_context(sound.decoder.get(), sound.format->streams[sound.stream]->codecpar) <
            0 ||
        avcodec_open2(sound.decoder.get(), codec, nullptr) < 0)
        return sound;
    sound.outcome = OpenedSound::Outcome::Opened;
    return sound;
}

SoundConversion::SoundConversion(std::optional<int> rate, bool mono)
    : m_outRate(rate)
    , m_mono(mono) {}

SoundConversion::~SoundConversion() {
    av_channel_layout_uninit(&m_layout);
}

// Only an unchanged shape keeps the resampler; any other frame first drops it, so a failure below
// leaves ready() false.
bool SoundConversion::fits(const AVFrame& frame) {
    if (m_resampler && frame.format == m_format && frame.sample_rate == m_rate &&
        av_channel_layout_compare(&frame.ch_layout, &m_layout) == 0)
        return true;
    m_resampler.reset();
    av_channel_layout_uninit(&m_layout);
    if (frame.sample_rate <= 0 || frame.format < 0 || frame.ch_layout.nb_channels <= 0 ||
        av_channel_layout_copy(&m_layout, &frame.ch_layout) < 0)
        return false;
    m_format = frame.format;
    m_rate = frame.sample_rate;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* made = nullptr;
    // rate() reads m_rate, so it must be assigned first: with no fixed rate, a 44100 Hz frame
    // converts at 44100. AV_SAMPLE_FMT_FLT is packed, hence one output plane.
    if (swr_alloc_set_opts2(&made, m_mono ? &mono : &m_layout, AV_SAMPLE_FMT_FLT, rate(), &m_layout,
                            AVSampleFormat(m_format), m_rate, 0, nullptr) < 0)
        return false;
    m_resampler.reset(made);
    if (swr_init(m_resampler.get()) < 0) {
        m_resampler.reset();
        return false;
    }
    return true;
}

int SoundConversion::channels() const {
    return m_mono ? 1 : m_layout.nb_channels;
}

int SoundConversion::rate() const {
    return m_outRate.value_or(m_rate);
}

int SoundConversion::convert(const AVFrame* frame, std::vector<float>& samples) {
    // An upper bound including what the resampler buffers; with no frame it is just the buffered
    // remainder to flush.
    const int room = swr_get_out_samples(m_resampler.get(), frame ? frame->nb_samples : 0);
    if (room <= 0)
        return 0;
    // For example, room 1024 in stereo gives 2048 floats.
    samples.resize(size_t(room) * size_t(channels()));
    auto* out = reinterpret_cast<uint8_t*>(samples.data());
    const int converted =
        frame ? swr_convert(m_resampler.get(), &out, room, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples)
              : swr_convert(m_resampler.get(), &out, room, nullptr, 0);
    // A negative error becomes 0, so a failed conversion reads as nothing converted.
    return std::max(converted, 0);
}
