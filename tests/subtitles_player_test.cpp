// The exported subtitles as a video player reads them: libmpv loads each file beside a video
// made here and shows the right text at the right moments.
#include "subtitles/subtitle_cues.h"
#include "support/test_files.h"

#include <mpv/client.h>

#include <QElapsedTimer>
#include <QProcess>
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

QString subtitleText(mpv_handle* mpv) {
    char* text = mpv_get_property_string(mpv, "sub-text");
    const QString result = text ? QString::fromUtf8(text) : QStringLiteral("<none>");
    mpv_free(text);
    return result;
}

} // namespace

class SubtitlesPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playerShowsTheCues_data();
    void playerShowsTheCues();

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
    writeFile(path, subtitleFileBytes(subtitleCues(text, 8000), format));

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
    // SubRip's tags are markup for the player; WebVTT's escaped ones come back as written.
    at("4.5", format == SubtitleFormat::Srt ? QStringLiteral("第二句 &\n第二行")
                                            : QStringLiteral("第二句 <b>&</b>\n第二行"));
    at("6.5", QString());
}

QTEST_GUILESS_MAIN(SubtitlesPlayerTest)
#include "subtitles_player_test.moc"
