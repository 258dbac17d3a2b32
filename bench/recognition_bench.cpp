// Speech recognition with the tiny digit model of tests/data on spoken digits that espeak-ng makes
// (stereo MP3 at 44.1 kHz, so the sound is resampled as a typist's recording is), as real-time
// factors (seconds of work per second of recording): each stage alone on ten minutes (decoding and
// resampling; cutting by the pause rule and by the library's voice activity detection; recognising
// the segments), medians of several runs, then the whole pipeline of the program (its worker
// thread) on the ten minutes and on an hour, with the resident memory at every tenth of the hour.
// Punctuation by the stand-in CT-Transformer of tests/data is measured alone on the ten minutes'
// words, and the whole pipeline again with it, on the ten minutes and on the hour; then the same
// with the speakers told apart by the library's diarization on the stand-in speaker models of
// tests/data, with the memory while the hour is read and while its speakers are found.
// The tiny models cost next to nothing: a real model adds its own published cost to the
// recognition's share. Goals: decoding and cutting together well below 0.02 of real time; the
// memory flat in the recording's length. A run that cannot make the recordings, load the model or
// read its own memory says so and fails.
#include "bench_media.h"
#include "bench_util.h"
#include "recognition/model_folder.h"
#include "recognition/pause_cutter.h"
#include "recognition/punctuator.h"
#include "recognition/recogniser.h"
#include "recognition/recogniser_protocol.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_job.h"
#include "recognition/sound_decoder.h"
#include "recognition/voice_cutter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr int kRuns = 5;
constexpr int kBlock = 1152; // samples handed on at a time, about what an MP3 frame gives

// The processor time of this program and of its ended children (the recogniser processes).
double processorSecondsWithChildren() {
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return processorSeconds() + double(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
           (children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

int fail(const char* why) {
    std::printf("cannot measure: %s\n", why);
    return 1;
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A field of a process's /proc status in MB ("VmRSS", "VmHWM"); negative where it cannot be read.
double statusMb(const QByteArray& field, const QString& process = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// A minute of digits spoken by four voices with pauses, as MP3; ten minutes and an hour made of
// copies of it (kept in the temporary folder between runs). Empty where they cannot be made.
struct Recordings {
    QString tenMinutes;
    QString hour;
};
Recordings recordings() {
    const QDir temp = QDir::temp();
    const Recordings made{temp.filePath("tavrilo-bench-digits-10min.mp3"),
                          temp.filePath("tavrilo-bench-digits-1h.mp3")};
    if (QFileInfo(made.tenMinutes).size() > 1'000'000 && QFileInfo(made.hour).size() > 10'000'000)
        return made;
    QTemporaryDir dir;
    const QStringList digits{"三五七", "一二", "九零八四", "六", "二四六八", "零九", "七七一"};
    const QStringList voices{"cmn", "cmn+m3", "cmn+f2", "cmn+m1"};
    QStringList parts;
    for (int i = 0; parts.size() < 28; ++i) {
        const QString spoken = dir.filePath(QStringLiteral("u%1.wav").arg(i));
        const QString padded = dir.filePath(QStringLiteral("p%1.wav").arg(i));
        if (!run("espeak-ng", {"-v", voices[i % voices.size()], "-w", spoken, digits[i % digits.size()]}) ||
            !run("sox", {spoken, "-r", "44100", "-c", "2", "-b", "16", padded, "pad", "0.8", "0.4"}))
            return {};
        parts << padded;
    }
    const QString joined = dir.filePath("joined.wav");
    const QString minute = dir.filePath("minute.wav");
    const QString minuteMp3 = dir.filePath("minute.mp3");
    if (!run("sox", parts + QStringList{joined}) || !run("sox", {joined, minute, "trim", "0", "60"}) ||
        !run("ffmpeg",
             {"-loglevel", "error", "-y", "-i", minute, "-c:a", "libmp3lame", "-b:a", "128k", minuteMp3}) ||
        !joinCopies(minuteMp3, 10, made.tenMinutes) || !joinCopies(minuteMp3, 60, made.hour))
        return {};
    return made;
}

// The recording decoded to 16 kHz mono, in memory; its length in seconds.
std::vector<float> decoded(const QString& path, double* seconds) {
    std::vector<float> samples;
    const std::atomic<bool> cancelled{false};
    const DecodedSound sound = decodeSound(
        path, cancelled, [](double) {},
        [&](const float* block, int count) { samples.insert(samples.end(), block, block + count); });
    *seconds = sound.end == DecodedSound::End::Whole ? sound.decoded : 0;
    return samples;
}

std::vector<SoundSegment> cut(SoundCutter& cutter, const std::vector<float>& samples) {
    std::vector<SoundSegment> segments;
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        auto done = cutter.feed(samples.data() + at, int64_t(std::min<size_t>(kBlock, samples.size() - at)));
        std::move(done.begin(), done.end(), std::back_inserter(segments));
    }
    auto done = cutter.finish();
    std::move(done.begin(), done.end(), std::back_inserter(segments));
    return segments;
}

// Prints the real-time factor of the median run and returns it.
double printFactor(const char* name, const RunTimes& times, double seconds) {
    std::printf("%-52s RTF %.5f   (median wall %8.1f ms, processor %8.1f ms, %zu runs)\n", name,
                figuresOf(times.wall).median / 1000 / seconds, figuresOf(times.wall).median,
                figuresOf(times.processor).median, times.wall.size());
    std::fflush(stdout);
    return figuresOf(times.wall).median / 1000 / seconds;
}

// The recogniser process from the file to the paragraphs, with the speakers told apart or not;
// `progressed` hears the recording time done, `everySecond` the process's id (0 once it has ended).
using RecogniseWith = std::function<QStringList(
    const QString& path, bool speakers, const std::function<void(double done, qint64 process)>& progressed,
    const std::function<void(qint64 process)>& everySecond)>;

// The whole pipeline with the speakers told apart (the stand-in models: their own cost is next to
// nothing, the library's chunking, feature extraction and clustering are what is measured): ten
// minutes, then an hour with the resident memory at every tenth while the sound is read and
// recognised, and its peak while the library finds the speakers at the end.
int speakersOnTheHour(const RecogniseWith& recogniseWith, const Recordings& made, double tenMinutes,
                      double hourWithout) {
    std::printf("-- the whole pipeline with speakers (diarization on the stand-in speaker models)\n");
    const auto labelled = [](const QStringList& paragraphs) {
        return std::count_if(paragraphs.begin(), paragraphs.end(), [](const QString& paragraph) {
            return paragraph.contains(QStringLiteral("问：")) || paragraph.contains(QStringLiteral("答："));
        });
    };
    RunTimes whole;
    QStringList paragraphs;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        const double processorBefore = processorSecondsWithChildren();
        clock.start();
        paragraphs = recogniseWith(
            made.tenMinutes, true, [](double, qint64) {}, [](qint64) {});
        whole.wall.push_back(clock.nsecsElapsed() / 1e6);
        whole.processor.push_back((processorSecondsWithChildren() - processorBefore) * 1000);
    }
    printFactor("the whole pipeline with speakers, ten minutes", whole, tenMinutes);
    if (paragraphs.isEmpty() || labelled(paragraphs) == 0)
        return fail("the ten minutes were not recognised whole with their speakers");

    std::vector<double> resident;
    double nextMark = 360;
    double readPeak = 0;
    double peak = 0;
    double previousAt = 0; // seconds: when the process told the time done before the last time
    double lastAt = 0;
    QElapsedTimer clock;
    const double startProcessor = processorSecondsWithChildren();
    clock.start();
    paragraphs = recogniseWith(
        made.hour, true,
        [&](double done, qint64 process) {
            previousAt = lastAt;
            lastAt = clock.nsecsElapsed() / 1e9;
            const double rss = process > 0 ? statusMb("VmRSS", QString::number(process)) : -1;
            if (done < nextMark || rss <= 0) // the process may have ended by the last report
                return;
            nextMark += 360;
            resident.push_back(rss);
            readPeak = statusMb("VmHWM", QString::number(process));
            std::printf("%-24s RSS %7.1f MB   peak so far %7.1f MB\n",
                        qPrintable(QStringLiteral("at %1 min").arg(int(done / 60))), resident.back(),
                        readPeak);
            std::fflush(stdout);
        },
        [&](qint64 process) {
            if (process > 0)
                peak = std::max(peak, statusMb("VmHWM", QString::number(process)));
        });
    const double wall = clock.nsecsElapsed() / 1e9;
    // The last time told is the end's; the one before it, the last while the sound was read.
    const double diarizing = lastAt - previousAt;
    if (paragraphs.isEmpty() || resident.size() < 8)
        return fail("the hour was not recognised whole with its speakers");
    std::printf("%-52s RTF %.5f   (wall %.1f s, processor %.1f s, %lld paragraphs, %lld labelled)\n",
                "the whole pipeline with speakers, an hour", wall / 3600, wall,
                processorSecondsWithChildren() - startProcessor, static_cast<long long>(paragraphs.size()),
                static_cast<long long>(labelled(paragraphs)));
    std::printf("%-52s RTF %.5f   (%.1f s after the sound was read)\n", "finding the speakers at the end",
                diarizing / 3600, diarizing);
    std::printf("%-52s RTF %+.5f\n", "added by the speakers", wall / 3600 - hourWithout);
    const double growth = resident.back() - resident.front();
    std::printf("%-52s %+.1f MB from the first tenth to the last (peak %.1f MB while reading)\n",
                "RSS growth while reading", growth, readPeak);
    std::printf("%-52s %.1f MB (polled every second)\n", "peak of the process, speakers found at the end",
                std::max(peak, readPeak));
    std::printf("goal: memory flat while the hour is read (within 16 MB): %s\n",
                std::abs(growth) <= 16 ? "met" : "NOT met");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (!recognitionAvailable())
        return fail(qPrintable(recognitionMissingReason()));
    if (statusMb("VmRSS") <= 0 || statusMb("VmHWM") <= 0)
        return fail("/proc/self/status gives no resident memory");
    const ModelFolder model = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
    const QString vad = QStringLiteral(TAVRILO_RECOGNITION_VAD_DIR "/silero_vad.onnx");
    const Recordings made = recordings();
    if (made.hour.isEmpty())
        return fail("espeak-ng, sox or ffmpeg could not make the recordings");

    double seconds = 0;
    std::vector<float> samples = decoded(made.tenMinutes, &seconds);
    if (seconds < 590)
        return fail("the ten minutes were not decoded whole");
    std::printf("-- stages on %.0f s of spoken digits (MP3, 44.1 kHz stereo)\n", seconds);

    const std::atomic<bool> cancelled{false};
    const double decoding = printFactor(
        "decoding and resampling to 16 kHz mono",
        timeRunsWithProcessor(kRuns,
                              [&] {
                                  decodeSound(
                                      made.tenMinutes, cancelled, [](double) {}, [](const float*, int) {});
                              }),
        seconds);
    std::vector<SoundSegment> segments;
    const double pauses = printFactor("cutting by the pause rule",
                                      timeRunsWithProcessor(kRuns,
                                                            [&] {
                                                                PauseCutter cutter;
                                                                segments = cut(cutter, samples);
                                                            }),
                                      seconds);
    size_t voiceSegments = 0;
    bool voiceLoaded = true;
    const double detection =
        printFactor("cutting by the voice activity detection (stand-in)",
                    timeRunsWithProcessor(kRuns,
                                          [&] {
                                              std::unique_ptr<VoiceCutter> cutter = VoiceCutter::load(vad);
                                              voiceLoaded = voiceLoaded && cutter;
                                              if (cutter)
                                                  voiceSegments = cut(*cutter, samples).size();
                                          }),
                    seconds);
    if (!voiceLoaded)
        return fail("the stand-in Silero model of tests/data did not load");
    QString failure;
    const std::unique_ptr<Recogniser> recogniser = Recogniser::load(model, 1, &failure);
    if (!recogniser)
        return fail(qPrintable(failure));
    int worded = 0;
    printFactor("recognising the segments (tiny model, 1 thread)",
                timeRunsWithProcessor(kRuns,
                                      [&] {
                                          worded = 0;
                                          for (const SoundSegment& segment : segments)
                                              worded += recogniser
                                                                ->recognise(segment.samples.data(),
                                                                            int(segment.samples.size()))
                                                                .text.isEmpty()
                                                            ? 0
                                                            : 1;
                                      }),
                seconds);
    const QString punctuationModel = QStringLiteral(TAVRILO_RECOGNITION_PUNCTUATION_DIR "/model.onnx");
    const std::unique_ptr<Punctuator> punctuator = Punctuator::load(punctuationModel, 1, &failure);
    if (!punctuator)
        return fail(qPrintable(failure));
    QStringList words;
    for (const SoundSegment& segment : segments)
        words << recogniser->recognise(segment.samples.data(), int(segment.samples.size())).text;
    qsizetype marked = 0;
    printFactor("punctuating the segments' words (stand-in model)",
                timeRunsWithProcessor(kRuns,
                                      [&] {
                                          marked = 0;
                                          for (const QString& text : std::as_const(words))
                                              marked += punctuator->punctuate(text).size() - text.size();
                                      }),
                seconds);
    if (marked <= 0)
        return fail("the stand-in punctuation model put no marks");
    std::printf("%-52s %zu by the pause rule (%d with words), %zu by the detection\n", "segments",
                segments.size(), worded, voiceSegments);
    std::printf("goal: decoding and cutting well below 0.02 of real time (under 0.01): %.4f by the pause "
                "rule, %.4f by the "
                "detection: %s\n",
                decoding + pauses, decoding + detection,
                decoding + std::max(pauses, detection) < 0.01 ? "met" : "NOT met");

    // The whole pipeline as the program runs it: the recogniser process, from the file to the
    // paragraphs; its processor time is counted once it has ended.
    QString punctuation; // the punctuation model of the runs, none at first
    const auto recogniseWith = [&](const QString& path, bool speakers,
                                   const std::function<void(double done, qint64 process)>& progressed,
                                   const std::function<void(qint64 process)>& everySecond) {
        RecognitionJob job;
        job.setProgram(QStringLiteral(TAVRILO_RECOGNISER_PROGRAM));
        QSignalSpy finished(&job, &RecognitionJob::finished);
        QObject::connect(&job, &RecognitionJob::progressed,
                         [&](double done, double, double) { progressed(done, job.processId()); });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { everySecond(job.processId()); });
        poll.start(1000);
        RecognitionRequest request;
        request.recording = path;
        request.folder = model;
        request.threads = 1;
        request.punctuation = punctuation;
        if (speakers) {
            request.segmentation = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR "/segmentation/model.onnx");
            request.embedding = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR "/embedding/model.onnx");
        }
        job.start(request, {QStringLiteral("问："), QStringLiteral("答：")});
        const bool ended = finished.wait(3'600'000) && finished.first().at(1).toString().isEmpty();
        job.waitForProcesses();
        return ended ? job.paragraphs() : QStringList{};
    };
    const auto recognise = [&](const QString& path,
                               const std::function<void(double done, qint64 process)>& progressed) {
        const QStringList paragraphs = recogniseWith(path, false, progressed, [](qint64) {});
        return paragraphs.isEmpty() ? qsizetype(-1) : paragraphs.size();
    };
    for (const QString& with : {QString(), punctuationModel}) {
        punctuation = with;
        qsizetype paragraphs = 0;
        RunTimes whole;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer clock;
            const double processorBefore = processorSecondsWithChildren();
            clock.start();
            paragraphs = recognise(made.tenMinutes, [](double, qint64) {});
            whole.wall.push_back(clock.nsecsElapsed() / 1e6);
            whole.processor.push_back((processorSecondsWithChildren() - processorBefore) * 1000);
        }
        printFactor(with.isEmpty() ? "the whole pipeline, ten minutes"
                                   : "the whole pipeline with punctuation, ten minutes",
                    whole, seconds);
        if (paragraphs <= 0)
            return fail("the ten minutes were not recognised whole");
    }

    std::vector<float>().swap(samples);
    std::vector<SoundSegment>().swap(segments);
    double plainWall = 0;
    for (const QString& with : {QString(), punctuationModel}) {
        punctuation = with;
        std::printf("-- the whole pipeline on an hour%s: resident memory (RSS) of the recogniser process as "
                    "it goes\n",
                    with.isEmpty() ? "" : ", with punctuation");
        std::vector<double> resident;
        double peak = 0;
        double nextMark = 360;
        const double startProcessor = processorSecondsWithChildren();
        QElapsedTimer clock;
        clock.start();
        const qsizetype hourParagraphs = recognise(made.hour, [&](double done, qint64 process) {
            if (done < nextMark || process <= 0)
                return;
            nextMark += 360;
            resident.push_back(statusMb("VmRSS", QString::number(process)));
            peak = statusMb("VmHWM", QString::number(process));
            std::printf("%-24s RSS %7.1f MB   peak so far %7.1f MB\n",
                        qPrintable(QStringLiteral("at %1 min").arg(int(done / 60))), resident.back(), peak);
            std::fflush(stdout);
        });
        const double wall = clock.nsecsElapsed() / 1e9;
        if (with.isEmpty())
            plainWall = wall;
        if (hourParagraphs <= 0)
            return fail("the hour was not recognised whole");
        if (resident.size() < 8)
            return fail("too few progress reports to follow the memory");
        std::printf("%-52s RTF %.5f   (wall %.1f s, processor %.1f s, %lld paragraphs)\n",
                    with.isEmpty() ? "the whole pipeline, an hour"
                                   : "the whole pipeline with punctuation, an hour",
                    wall / 3600, wall, processorSecondsWithChildren() - startProcessor,
                    static_cast<long long>(hourParagraphs));
        const double growth = resident.back() - resident.front();
        std::printf("%-52s %+.1f MB from the first tenth to the last (peak of the process %.1f MB)\n",
                    "RSS growth", growth, peak);
        std::printf("goal: memory flat in the recording's length (within 16 MB): %s\n",
                    std::abs(growth) <= 16 ? "met" : "NOT met");
    }
    punctuation.clear();
    return speakersOnTheHour(recogniseWith, made, seconds, plainWall / 3600);
}
