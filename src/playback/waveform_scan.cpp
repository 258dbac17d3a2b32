#include "playback/waveform_scan.h"

#include "playback/queued_call.h"
#include "playback/sound_conversion.h"
#include "playback/waveform_peaks.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <optional>

// What one scan shares with its thread: the flag that cancels it.
struct WaveformScan::Run {
    std::atomic<bool> cancelled{false};
};

namespace {

constexpr int kDeliverEveryMs = 100;

struct ScanOutcome {
    bool readable = false;
    std::optional<double> seconds; // the sound's length, when it was read to its end
};

// Decodes the recording's first audio stream into peaks, handing them on in pieces. Not readable
// when its sound cannot be read (or the scan was cancelled). A sound whose shape cannot be
// converted, or whose peaks would pass kMostPeaks, ends the scan there: what was read stands.
ScanOutcome scanPeaks(const QString& path, std::atomic<bool>& cancelled,
                      const std::function<void(std::vector<quint8>&&)>& hand) {
    const OpenedSound sound = openSound(path, cancelled);
    if (!sound.opened() || !givesPeaks(sound.decoder->sample_rate) ||
        sound.decoder->ch_layout.nb_channels <= 0)
        return {};
    AVFormatContext* format = sound.format.get();
    AVCodecContext* decoder = sound.decoder.get();
    const int stream = sound.stream;

    SoundConversion conversion;
    PeakReducer reducer(decoder->sample_rate);
    std::vector<quint8> piece;
    std::vector<float> samples;
    QElapsedTimer sinceHanded;
    sinceHanded.start();
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return {};

    enum class Drained { More, Cancelled, Stop };
    // Every frame is checked against the conversion: the decoder's first shape need not last.
    const auto drain = [&]() -> Drained {
        while (avcodec_receive_frame(decoder, frame.get()) == 0) {
            const bool fits = conversion.fits(*frame) && givesPeaks(conversion.rate());
            const int converted = fits ? conversion.convert(frame.get(), samples) : 0;
            av_frame_unref(frame.get());
            if (!fits)
                return Drained::Stop;
            reducer.setSampleRate(conversion.rate());
            if (converted > 0)
                reducer.add(samples.data(), converted, conversion.channels(), piece);
            if (cancelled.load())
                return Drained::Cancelled;
            if (reducer.full())
                return Drained::Stop;
        }
        return Drained::More;
    };

    bool decodedAny = false;
    bool whole = false; // read to the end of the file
    Drained drained = Drained::More;
    while (!cancelled.load()) {
        const int read = av_read_frame(format, packet.get());
        if (read < 0) {
            whole = read == AVERROR_EOF;
            break; // the end, or a read error: what was read stands
        }
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(decoder, packet.get()) == 0)
                decodedAny = true;
            // A damaged packet is skipped, as a player does.
        }
        av_packet_unref(packet.get());
        drained = drain();
        if (drained != Drained::More)
            break;
        if (!piece.empty() && sinceHanded.elapsed() >= kDeliverEveryMs) {
            hand(std::move(piece));
            piece.clear();
            sinceHanded.restart();
        }
    }
    if (cancelled.load() || drained == Drained::Cancelled)
        return {};
    if (drained == Drained::More) {
        avcodec_send_packet(decoder, nullptr);
        drained = drain();
        if (drained == Drained::Cancelled)
            return {};
    }
    reducer.finish(piece);
    if (!piece.empty())
        hand(std::move(piece));
    ScanOutcome outcome{decodedAny, std::nullopt};
    if (decodedAny && whole && drained == Drained::More)
        outcome.seconds = reducer.seconds();
    return outcome;
}

} // namespace

WaveformScan::WaveformScan(QObject* parent)
    : QObject(parent) {}

WaveformScan::~WaveformScan() {
    cancel();
    // At the end the threads are waited for; each stops within one packet.
    for (const QPointer<QThread>& thread : m_stopping) {
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    }
}

void WaveformScan::cancel() {
    if (m_run)
        m_run->cancelled = true;
    m_run.reset();
    if (m_thread) {
        // It stops by itself at its next packet, and what it still sends is dropped: nobody
        // waits for it (a thread of the lowest priority can wait long for the processor).
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        if (m_thread->isFinished())
            m_thread->deleteLater();
        m_stopping.removeAll(nullptr);
        m_stopping.append(m_thread);
        m_thread = nullptr;
    }
}

void WaveformScan::start(const QString& path) {
    cancel();
    m_peaks.clear();
    m_peaks.shrink_to_fit();
    m_length.reset();
    m_path = path;
    auto run = std::make_shared<Run>();
    m_run = run;
    // The thread reaches this object only through calls queued to the user-interface thread,
    // which find it gone (QPointer) or no longer interested (another run).
    const auto post = queuedCaller(this);
    m_thread = QThread::create([run, path, post] {
        const ScanOutcome outcome = scanPeaks(path, run->cancelled, [run, post](std::vector<quint8>&& piece) {
            post([run, piece = std::move(piece)](WaveformScan& scan) mutable {
                scan.deliver(run, std::move(piece));
            });
        });
        post([run, outcome](WaveformScan& scan) { scan.end(run, outcome.readable, outcome.seconds); });
    });
    m_thread->start(QThread::IdlePriority);
}

void WaveformScan::deliver(const std::shared_ptr<Run>& run, std::vector<quint8> piece) {
    if (run != m_run || run->cancelled)
        return;
    m_peaks.insert(m_peaks.end(), piece.begin(), piece.end());
    emit peaksAdded();
}

void WaveformScan::end(const std::shared_ptr<Run>& run, bool readable, std::optional<double> seconds) {
    if (run != m_run || run->cancelled)
        return;
    m_length = seconds;
    emit finished(readable);
}
