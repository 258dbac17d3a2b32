#include "recognition/sound_decoder.h"

#include "playback/sound_conversion.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 16000;

} // namespace

DecodedSound decodeSound(const QString& path, const std::atomic<bool>& cancelled,
                         const std::function<void(double)>& started,
                         const std::function<void(const float*, int)>& block) {
    DecodedSound outcome;
    // A folder, a pipe or a device is no recording: opening a pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return outcome;
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return outcome;
    opened->interrupt_callback = AVIOInterruptCB{cancelledRead, const_cast<std::atomic<bool>*>(&cancelled)};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opening = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, &options);
    av_dict_free(&options);
    if (opening < 0)
        return outcome;
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return outcome;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        outcome.end = DecodedSound::End::NoSound;
        return outcome;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return outcome;
    if (format->duration > 0)
        outcome.duration = double(format->duration) / AV_TIME_BASE;
    started(outcome.duration);

    SoundConversion conversion(kRate, true);
    std::vector<float> samples;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return outcome;
    qint64 handed = 0;
    const auto hand = [&](int count) {
        if (count > 0) {
            block(samples.data(), count);
            handed += count;
        }
    };
    bool shapeLost = false;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (!conversion.fits(*frame)) {
                shapeLost = true;
                av_frame_unref(frame.get());
                return;
            }
            hand(conversion.convert(frame.get(), samples));
            av_frame_unref(frame.get());
        }
    };

    bool whole = false;
    while (!cancelled.load() && !shapeLost) {
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            whole = read == AVERROR_EOF;
            break;
        }
        if (packet->stream_index == stream)
            avcodec_send_packet(decoder.get(), packet.get()); // a damaged packet is skipped, as a player does
        av_packet_unref(packet.get());
        drain();
    }
    if (cancelled.load()) {
        outcome.end = DecodedSound::End::Cancelled;
    } else {
        if (!shapeLost) {
            avcodec_send_packet(decoder.get(), nullptr);
            drain();
        }
        if (conversion.ready())
            hand(conversion.convert(nullptr, samples));
        outcome.decoded = double(handed) / kRate;
        const bool early = shapeLost || !whole || endedEarly(outcome.decoded, outcome.duration);
        outcome.end = handed == 0 && !early ? DecodedSound::End::NoSound
                      : early               ? DecodedSound::End::Damaged
                                            : DecodedSound::End::Whole;
        if (handed == 0 && early && outcome.decoded == 0 && !whole)
            outcome.end = DecodedSound::End::Unreadable;
    }
    outcome.decoded = double(handed) / kRate;
    return outcome;
}
