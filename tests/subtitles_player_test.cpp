// The exported subtitles as a video player reads them: libmpv loads each file beside a video
// made here and shows the right text at the right moments; FFmpeg's own readers give back every
// cue as typed.
#include "subtitles/subtitle_cues.h"
#include "support/test_files.h"

#include <mpv/client.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

namespace {

struct MpvDeleter {
    void operator()(mpv_handle* handle) const { mpv_terminate_destroy(handle); }
};
using Mpv = std::unique_ptr<mpv_handle, MpvDeleter>;

// Waits for an event of that kind; false after 10 s or when the file failed.
bool waitFor(mpv_handle* mpv, mpv_event_id wanted) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10'000) {
        const mpv_event* event = mpv_wait_event(mpv, 1.0);
        if (event->event_id == wanted)
            return true;
        if (event->event_id == MPV_EVENT_END_FILE)
            return false;
    }
    return false;
}

bool seekTo(mpv_handle* mpv, const char* seconds) {
    const char* seek[] = {"seek", seconds, "absolute+exact", nullptr};
    return mpv_command(mpv, seek) >= 0 && waitFor(mpv, MPV_EVENT_PLAYBACK_RESTART);
}

// The word joiners that SubRip's writing puts around < and > show as nothing.
QString shown(QString text) {
    return text.remove(QChar(0x2060));
}

QString subtitleText(mpv_handle* mpv) {
    char* text = mpv_get_property_string(mpv, "sub-text");
    const QString result = text ? QString::fromUtf8(text) : QStringLiteral("<none>");
    mpv_free(text);
    return shown(result);
}

// What an FFmpeg tool prints for path; "<failed: …>" when it fails.
QString ffmpegOutput(const QString& tool, QStringList arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The cues as FFmpeg reads the file and hands them to a player, one "start end text" each: the
// times in milliseconds as its reader takes them from the file, the text as its decoder makes it
// (ASS, as every FFmpeg subtitle decoder gives it: line breaks as "\N").
QStringList cuesReadByFfmpeg(const QString& path) {
    QStringList times;
    const QString packets =
        ffmpegOutput(QStringLiteral("ffprobe"),
                     {"-v", "error", "-show_entries", "packet=pts,duration", "-of", "csv=p=0", path});
    for (const QString& line : packets.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        times << (fields.size() == 2 ? fields[0] + QLatin1Char(' ') +
                                           QString::number(fields[0].toLongLong() + fields[1].toLongLong())
                                     : QStringLiteral("<odd packet: %1>").arg(line));
    }
    QStringList texts;
    const QString ass =
        ffmpegOutput(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-i", path, "-f", "ass", "-"});
    for (const QString& line : ass.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Dialogue: ")))
            continue;
        // Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text. SubRip's reader
        // drops a line's leading blanks; WebVTT's escapes braces (none of the texts below has one).
        texts << shown(line.trimmed().section(QLatin1Char(','), 9))
                     .replace(QRegularExpression("\\\\N +"), "\\N");
    }
    if (times.size() != texts.size())
        return QStringList{QStringLiteral("<%1 packets, %2 texts>").arg(times.size()).arg(texts.size())} +
               times + texts;
    QStringList cues;
    for (qsizetype i = 0; i < times.size(); ++i)
        cues << times[i] + QLatin1Char(' ') + texts[i];
    return cues;
}

} // namespace

class SubtitlesPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playerShowsTheCues_data();
    void playerShowsTheCues();
    void ffmpegReadsTheCuesAsTyped_data();
    void ffmpegReadsTheCuesAsTyped();

private:
    QTemporaryDir m_dir;
    QString m_video;
};

void SubtitlesPlayerTest::initTestCase() {
    std::setlocale(LC_NUMERIC, "C");
    m_video = m_dir.filePath(QStringLiteral("视频.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i",
                                            "color=c=gray:s=64x48:r=10:d=8", "-c:v", "mpeg4", m_video});
    QVERIFY(ffmpeg.waitForFinished(60'000));
    QCOMPARE(ffmpeg.exitCode(), 0);
}

void SubtitlesPlayerTest::playerShowsTheCues_data() {
    QTest::addColumn<SubtitleFormat>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("SubRip") << SubtitleFormat::Srt << "srt";
    QTest::newRow("WebVTT") << SubtitleFormat::WebVtt << "vtt";
}

void SubtitlesPlayerTest::playerShowsTheCues() {
    QFETCH(SubtitleFormat, format);
    QFETCH(QString, suffix);
    const QString text =
        QStringLiteral("开场白\n-00:00:04-第二句 <b>&</b>\n第二行-00:00:01-第一句-00:00:06-");
    const QString path = m_dir.filePath(QStringLiteral("字幕.") + suffix);
    writeFile(path, subtitleFileBytes(subtitleCues(text, 8000).cues, format));

    Mpv mpv(mpv_create());
    QVERIFY(mpv);
    for (const auto& [name, value] : {std::pair{"config", "no"},
                                      {"vo", "null"},
                                      {"ao", "null"},
                                      {"pause", "yes"},
                                      {"sub-auto", "no"},
                                      {"load-scripts", "no"}})
        QCOMPARE(mpv_set_option_string(mpv.get(), name, value), 0);
    QCOMPARE(mpv_initialize(mpv.get()), 0);
    const QByteArray video = m_video.toUtf8();
    const char* load[] = {"loadfile", video.constData(), nullptr};
    QCOMPARE(mpv_command(mpv.get(), load), 0);
    QVERIFY(waitFor(mpv.get(), MPV_EVENT_FILE_LOADED));
    QVERIFY(waitFor(mpv.get(), MPV_EVENT_PLAYBACK_RESTART)); // the start, before any seek of ours
    const QByteArray subtitles = path.toUtf8();
    const char* add[] = {"sub-add", subtitles.constData(), "select", nullptr};
    QCOMPARE(mpv_command(mpv.get(), add), 0);
    // The text shown once the paused player stands there.
    const auto at = [&mpv](const char* seconds, const QString& expected) {
        QVERIFY(seekTo(mpv.get(), seconds));
        QTRY_COMPARE_WITH_TIMEOUT(subtitleText(mpv.get()), expected, 3000);
    };

    at("0.5", QString());
    at("1.5", QStringLiteral("第一句"));
    at("3.9", QStringLiteral("第一句"));
    // Typed tags are text in both formats.
    at("4.5", QStringLiteral("第二句 <b>&</b>\n第二行"));
    at("6.5", QString());
}

void SubtitlesPlayerTest::ffmpegReadsTheCuesAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("recordingMs");
    QTest::addColumn<QStringList>("cues");

    QTest::newRow("typed tags")
        << QStringLiteral("-00:00:01-<b>粗体</b> <i>斜</i> <font color=\"red\">红</font> a<b c>d <br> x > y")
        << qint64(3000)
        << QStringList{QStringLiteral("1000 3000 <b>粗体</b> <i>斜</i> <font "
                                      "color=\"red\">红</font> a<b c>d <br> x > y")};
    QTest::newRow("a pasted cue with its number line")
        << QStringLiteral("-00:00:01-第一句\n\n2\n00:00:02,500 --> 00:00:03,000\n粘贴的字幕-00:00:04-下一句")
        << qint64(6000)
        << QStringList{QStringLiteral("1000 4000 第一句\\N2\\N00:00:02,500 --> 00:00:03,000\\N粘贴的字幕"),
                       QStringLiteral("4000 6000 下一句")};
    QTest::newRow("a timing line alone, and one indented")
        << QStringLiteral("-00:00:01-第一句\n00:00:02,500 --> 00:00:03,000\n  00:00:02,700 --> 00:00:03,000\n"
                          "尾-00:00:04-下一句")
        << qint64(6000)
        << QStringList{QStringLiteral("1000 4000 第一句\\N00:00:02,500 --> 00:00:03,000\\N"
                                      "00:00:02,700 --> 00:00:03,000\\N尾"),
                       QStringLiteral("4000 6000 下一句")};
    QTest::newRow("NUL and other controls")
        << QStringLiteral("-00:00:01-甲") + QChar(0) + QStringLiteral("乙\x1b丙\x7f丁\n") + QChar(0) +
               QStringLiteral("\n戊-00:00:02-下一句")
        << qint64(3000)
        << QStringList{QStringLiteral("1000 2000 甲乙丙丁\\N戊"), QStringLiteral("2000 3000 下一句")};
    QTest::newRow("a lone surrogate")
        << QStringLiteral("-00:00:01-甲") + QChar(0xd800) + QStringLiteral("乙-00:00:02-下一句")
        << qint64(3000)
        << QStringList{QStringLiteral("1000 2000 甲\uFFFD乙"), QStringLiteral("2000 3000 下一句")};
    QTest::newRow("marks past the end") << QStringLiteral("-00:00:01-甲-00:00:09-乙-00:00:05-丙")
                                        << qint64(5000) << QStringList{QStringLiteral("1000 5000 甲")};
    QTest::newRow("a length of 700 hours") << QStringLiteral("-99:59:58-最后") << qint64(700) * 3'600'000
                                           << QStringList{QStringLiteral("359998000 359999999 最后")};
}

void SubtitlesPlayerTest::ffmpegReadsTheCuesAsTyped() {
    QFETCH(QString, text);
    QFETCH(qint64, recordingMs);
    QFETCH(QStringList, cues);
    for (const auto& [format, suffix] :
         {std::pair{SubtitleFormat::Srt, "srt"}, {SubtitleFormat::WebVtt, "vtt"}}) {
        const QString path = m_dir.filePath(QStringLiteral("读回.") + QLatin1String(suffix));
        writeFile(path, subtitleFileBytes(subtitleCues(text, recordingMs).cues, format));
        // The format named first, so that a difference says which file it was.
        QCOMPARE(QStringList{suffix} + cuesReadByFfmpeg(path), QStringList{suffix} + cues);
    }
}

QTEST_GUILESS_MAIN(SubtitlesPlayerTest)
#include "subtitles_player_test.moc"
