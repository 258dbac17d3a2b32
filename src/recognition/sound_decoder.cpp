#include "recognition/sound_decoder.h"

#include "playback/sound_conversion.h"

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 16000;

} // namespace

DecodedSound decodeSound(const QString& path, const std::atomic<bool>& cancelled,
                         const std::function<void(double)>& started,
                         const std::function<void(const float*, int)>& block) {
    DecodedSound outcome;
    const OpenedSound sound = openSound(path, cancelled);
    if (!sound.opened()) {
        if (sound.outcome == OpenedSound::Outcome::NoSound)
            outcome.end = DecodedSound::End::NoSound;
        return outcome;
    }
    AVFormatContext* format = sound.format.get();
    AVCodecContext* decoder = sound.decoder.get();
    const int stream = sound.stream;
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
        while (avcodec_receive_frame(decoder, frame.get()) == 0) {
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
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            whole = read == AVERROR_EOF;
            break;
        }
        if (packet->stream_index == stream)
            avcodec_send_packet(decoder, packet.get()); // a damaged packet is skipped, as a player does
        av_packet_unref(packet.get());
        drain();
    }
    if (cancelled.load()) {
        outcome.end = DecodedSound::End::Cancelled;
    } else {
        if (!shapeLost) {
            avcodec_send_packet(decoder, nullptr);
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
