// Recordings from anywhere, over the real player: empty, random, cut off, lying about their
// size, huge, tiny, long, no files at all, odd names, and files that change while they play.
// Whatever the file, the player either plays it or says that it cannot, the window answers
// throughout, and nothing crashes; the player stays usable for the next file.
#include "playback/mpv_player.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

enum class Outcome { Plays, Fails, Either };

// Whether the window answers while the player works on a file: the event loop goes on turning
// (a timer meant to tick every 20 ms ticks) and still runs a call posted to it at the end.
// Judged by what the loop does, never by how soon: on a busy machine the loop may be held up a
// moment and still answers; a window that waits for the file never does.
class AnswerWatch {
public:
    AnswerWatch() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    bool answers() {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        // Generous: a loop that runs at all runs the call; one that does not never will.
        const bool answered = QTest::qWaitFor([&] { return ran; }, 60'000);
        tick();
        qInfo("the event loop ticked %d times, its longest wait %lld ms", m_ticks, m_longest);
        return answered && m_ticks > 1;
    }

private:
    void tick() {
        ++m_ticks;
        m_longest = std::max(m_longest, m_clock.restart());
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// Without a small ao-null-buffer: at 8000 Hz, the rate of phone recordings, a buffer of 0.02 s
// is too small for the null output to open.
std::unique_ptr<MpvPlayer> silentPlayer() {
    return std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}});
}

// A 16-bit mono PCM WAV header announcing dataBytes of samples at 8000 Hz.
QByteArray wavHeader(quint32 dataBytes) {
    QByteArray header;
    const auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            header += char((v >> (8 * i)) & 0xFF);
    };
    const auto le16 = [&](quint16 v) {
        header += char(v & 0xFF);
        header += char(v >> 8);
    };
    header += "RIFF";
    le32(dataBytes + 36);
    header += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    header += "data";
    le32(dataBytes);
    return header;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class BadRecordingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_ffmpeg;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Encodes three seconds of tone (and picture, for .mp4) with ffmpeg. Where ffmpeg cannot run
    // (the Windows build under Wine), the build machine has encoded them before the test.
    QByteArray encoded(const QString& extension) {
#ifdef TAVRILO_ENCODED_MEDIA
        return contentOf(QStringLiteral(TAVRILO_ENCODED_MEDIA "/encoded.") + extension);
#else
        const QString out = path("encoded." + extension);
        QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3"};
        if (extension == "mp4")
            arguments << "-f"
                      << "lavfi"
                      << "-i"
                      << "testsrc=duration=3:size=64x48:rate=5"
                      << "-pix_fmt"
                      << "yuv420p";
        arguments << out;
        QProcess::execute(m_ffmpeg, arguments);
        return contentOf(out);
#endif
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
#ifndef TAVRILO_ENCODED_MEDIA
        m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        QVERIFY2(!m_ffmpeg.isEmpty(), "ffmpeg makes the recordings of this test");
#endif
        // Six hours of silence: the samples are a hole in a sparse file.
        const quint32 bytes = 6u * 3600u * 16000u;
        QFile file(path("six hours.wav"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wavHeader(bytes));
        QVERIFY(file.resize(44 + qint64(bytes)));
    }

    void badRecordings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Outcome>("outcome");
        QRandomGenerator random(20261213);
        const auto randomBytes = [&](int size) {
            QByteArray bytes(size, '\0');
            for (char& byte : bytes)
                byte = char(random.bounded(256));
            return bytes;
        };

        writeFile(path("empty.mp3"), {});
        QTest::newRow("empty file") << "empty.mp3" << Outcome::Fails;
        for (const char* name : {"random.mp3", "random.wav", "random.mp4"}) {
            writeFile(path(name), randomBytes(64 * 1024));
            QTest::newRow(name) << name << Outcome::Either;
        }
        for (const char* extension : {"mp3", "m4a", "mp4"}) {
            const QByteArray whole = encoded(extension);
            QVERIFY2(whole.size() > 1000, extension);
            for (const int percent : {1, 10, 50, 90}) {
                const QString name = QString("cut %1 %2.%3").arg(extension).arg(percent).arg(extension);
                writeFile(path(name), whole.left(whole.size() * percent / 100));
                QTest::newRow(qPrintable(name)) << name << Outcome::Either;
            }
        }
        // The header says 4 GB; one second follows.
        writeFile(path("claims 4 GB.wav"), wavHeader(0xFFFFFFF0u) + QByteArray(16000, '\0'));
        QTest::newRow("WAV claiming 4 GB") << "claims 4 GB.wav" << Outcome::Plays;
        {
            // An ID3 tag of 50 MB (sparse) before the MP3 frames.
            const QByteArray mp3 = encoded("mp3");
            const qint64 tag = 50 * 1024 * 1024;
            QByteArray header("ID3\x04\x00\x00", 6);
            for (int shift : {21, 14, 7, 0})
                header += char((tag >> shift) & 0x7F);
            QFile file(path("big tag.mp3"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(header);
            QVERIFY(file.seek(header.size() + tag));
            file.write(mp3);
        }
        QTest::newRow("MP3 with a 50 MB tag") << "big tag.mp3" << Outcome::Plays;
        writeToneWav(path("tenth.wav"), 0.1);
        QTest::newRow("0.1 s") << "tenth.wav" << Outcome::Plays;
        QTest::newRow("6 hours of silence") << "six hours.wav" << Outcome::Plays;
        QVERIFY(QDir(m_dir.path()).mkdir("folder.mp3"));
        QTest::newRow("a folder") << "folder.mp3" << Outcome::Fails;
#ifndef _WIN32
        QCOMPARE(mkfifo(QFile::encodeName(path("pipe.mp3")).constData(), 0600), 0);
        QTest::newRow("a pipe") << "pipe.mp3" << Outcome::Fails;
        QVERIFY(QFile::link("/dev/zero", path("zero.mp3")));
        QTest::newRow("a link to /dev/zero") << "zero.mp3" << Outcome::Fails;
#endif
        writeFile(path("notes.mp3"), "第一段：今天下午三点开会。\r\n第二段：录音整理。\r\n");
        QTest::newRow("a text file named .mp3") << "notes.mp3" << Outcome::Fails;
        const QString longName = QString("长").repeated(82) + ".wav"; // 250 bytes in UTF-8
        QCOMPARE(longName.toUtf8().size(), 250);
        QStringList names{QString("'quotes' and more.wav"), QString("-dash.wav"), QString("-"), longName};
#ifndef _WIN32
        // Characters that Windows allows in no file name.
        names << QString("line\nbreak.wav") << QString("\"quotes\" 'and' more.wav");
#endif
        for (const QString& name : names) {
            writeToneWav(path(name), 1.0);
            QTest::newRow(qPrintable("name: " + QString(name).replace('\n', "\\n")))
                << name << Outcome::Plays;
        }
    }
    void badRecordings() {
        QFETCH(QString, name);
        QFETCH(Outcome, outcome);
        AnswerWatch watch;
        auto player = silentPlayer();
        QSignalSpy loaded(player.get(), &MediaPlayer::loaded);
        QSignalSpy failed(player.get(), &MediaPlayer::loadFailed);
        player->setUrl(path(name));
        QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 10000));
        if (outcome == Outcome::Plays)
            QCOMPARE(loaded.size(), 1);
        if (outcome == Outcome::Fails)
            QCOMPARE(failed.size(), 1);
        QCOMPARE(player->url(), path(name));
        // Whatever it was, the commands of the transport bar do no harm: the player may refuse one
        // with an exception (its callers report those), but it neither crashes nor hangs.
        for (const auto& step : std::initializer_list<std::function<void()>>{
                 [&] { player->play(); }, [&] { player->setCurrentPosition(1.0); },
                 [&] { QTest::qWait(300); }, [&] { player->pause(); }, [&] { player->stop(); }}) {
            try {
                step();
            } catch (const std::runtime_error&) {
            }
        }
        QVERIFY(player->currentPosition() >= 0);
        if (outcome == Outcome::Plays)
            QCOMPARE(failed.size(), 0);
        // The next recording plays.
        writeToneWav(path("next.wav"), 1.0);
        QSignalSpy next(player.get(), &MediaPlayer::loaded);
        player->setUrl(path("next.wav"));
        QVERIFY(next.wait(5000));
        player.reset();
        QVERIFY(watch.answers());
    }

    void badRecordingsInTheWindow_data() {
        QTest::addColumn<QString>("name");
        QStringList names{"empty.mp3",       "random.mp4", "cut mp3 10.mp3",
                          "claims 4 GB.wav", "folder.mp3", "notes.mp3"};
#ifndef _WIN32
        names << "pipe.mp3"
              << "zero.mp3";
#endif
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void badRecordingsInTheWindow() {
        // Opened from the menu as the typist does: the success or the failure as the player
        // answered, a line in the player strip, the typed text untouched, the window answering throughout.
        QFETCH(QString, name);
        QVERIFY(QFileInfo::exists(path(name)) || QFileInfo(path(name)).isSymLink());
        writeFile(path("prog/Time.ini"), "[x]\r\n");
        TMainForm1 form(silentPlayer(), path("prog/tavrilo"));
        form.transcripts().setFileChooser([&](OpenDialog) { return path(name); });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setPlainText("已经打好的文字");
        AnswerWatch watch;
        MessageBoxWatcher boxes;
        // The player's first answer decides what the typist is told.
        QString answer;
        QObject::connect(&form.player(), &MediaPlayer::loaded, &form, [&] {
            if (answer.isEmpty())
                answer = "loaded";
        });
        QObject::connect(&form.player(), &MediaPlayer::loadFailed, &form, [&] {
            if (answer.isEmpty())
                answer = "failed";
        });
        form.findChild<QAction*>("N8")->trigger();
        QTest::qWait(1500);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY(!answer.isEmpty());
        QCOMPARE(boxes.seen.first().text.startsWith("加载音视频文件成功！"), answer == "loaded");
        if (answer == "failed")
            QCOMPARE(boxes.seen.first().text, QString("加载音视频文件失败！"));
        QCOMPARE(memo->toPlainText(), QString("已经打好的文字"));
        QVERIFY(!form.findChild<PlayerStrip*>()->statusText().isEmpty());
        form.BitBtn4Click(); // the toggle on a recording that cannot play
        QTest::qWait(200);
        QCOMPARE(memo->toPlainText(), QString("已经打好的文字"));
        QVERIFY(watch.answers());
        form.closeWithoutAsking();
    }

    void theLongRecordingKnowsItsLength() {
        auto player = silentPlayer();
        QSignalSpy loaded(player.get(), &MediaPlayer::loaded);
        QSignalSpy failed(player.get(), &MediaPlayer::loadFailed);
        player->setUrl(path("six hours.wav"));
        QVERIFY(loaded.wait(5000));
        QTest::qWait(500);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().last().toString()));
        QTRY_COMPARE_WITH_TIMEOUT(player->durationString(), QString("06:00:00"), 15000);
        player->setCurrentPosition(5 * 3600 + 59 * 60);
        QTRY_VERIFY(player->currentPosition() >= 5 * 3600 + 59 * 60);
    }

    void aRecordingThatChangesWhilePlaying_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced") << true;
    }
    void aRecordingThatChangesWhilePlaying() {
        QFETCH(bool, replaced);
        const QString recording = path("changing.wav");
        writeToneWav(recording, 3.0);
        AnswerWatch watch;
        auto player = silentPlayer();
        QSignalSpy loaded(player.get(), &MediaPlayer::loaded);
        player->setUrl(recording);
        QVERIFY(loaded.wait(5000));
        QVERIFY(QFile::remove(recording));
        if (replaced)
            writeFile(recording, "no longer a recording");
        player->setCurrentPosition(2.0);
        player->play();
        QTest::qWait(1500);
        player->setCurrentPosition(0.5);
        QTest::qWait(300);
        player->stop();
        player.reset();
        QVERIFY(watch.answers());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    BadRecordingsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "bad_recordings_test.moc"
