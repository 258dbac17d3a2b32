// The real libmpv player, silent (ao=null), on recordings that the test writes.
#include "playback/mpv_player.h"
#include "support/wav_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<MpvPlayer> silentPlayer() {
    return std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
}

} // namespace

class MpvPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_wav;
    std::unique_ptr<MpvPlayer> m_player;

    // Loads the five-second tone and waits until mpv has opened it.
    void loadTone() {
        QSignalSpy loaded(m_player.get(), &MediaPlayer::loaded);
        m_player->setUrl(m_wav);
        QVERIFY(loaded.wait(5000));
    }

    bool arrivesNear(double seconds) {
        return QTest::qWaitFor([&] { return std::abs(m_player->currentPosition() - seconds) < 0.05; }, 3000);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_wav = m_dir.filePath("tone 五秒.wav");
        writeToneWav(m_wav, 5.0);
    }

    void init() { m_player = silentPlayer(); }
    void cleanup() { m_player.reset(); }

    void nothingLoaded() {
        QCOMPARE(m_player->url(), QString());
        QCOMPARE(m_player->playState(), int(MediaPlayer::Undefined));
        QCOMPARE(m_player->currentPosition(), 0.0);
        QCOMPARE(m_player->durationString(), QString("00:00"));
        // Calls without a recording change nothing and do not fail.
        m_player->play();
        m_player->setCurrentPosition(3);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Undefined));
    }

    void loadingStartsPlayback() {
        loadTone();
        QCOMPARE(m_player->url(), m_wav);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QCOMPARE(m_player->durationString(), QString("00:05"));
        QVERIFY(std::abs(m_player->duration() - 5.0) < 0.01);
        QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() > 0.2; }, 3000));
    }

    void stopRightAfterSettingTheUrl() {
        // Opening a recording stops it at once, before mpv has even opened the file.
        QSignalSpy loaded(m_player.get(), &MediaPlayer::loaded);
        m_player->setUrl(m_wav);
        m_player->stop();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Stopped));
        QVERIFY(loaded.wait(5000));
        QTest::qWait(300);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Stopped));
        QVERIFY(m_player->currentPosition() < 0.05);
    }

    void playPauseStop() {
        loadTone();
        m_player->pause();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        const double pausedAt = m_player->currentPosition();
        QTest::qWait(300);
        QVERIFY(std::abs(m_player->currentPosition() - pausedAt) < 0.05);

        m_player->play();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() > pausedAt + 0.2; }, 3000));

        m_player->stop();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Stopped));
        QVERIFY(arrivesNear(0));
        QCOMPARE(m_player->durationString(), QString("00:05")); // still loaded
        m_player->play();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
    }

    void settingThePosition_data() {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << 2.5 << 2.5;
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("below zero lands at the start") << -1.8 << 0.0;
    }
    void settingThePosition() {
        QFETCH(double, target);
        QFETCH(double, expected);
        loadTone();
        m_player->pause();
        QTest::qWait(100);
        m_player->setCurrentPosition(target);
        // The position reads as the target at once, and the player arrives there.
        QCOMPARE(m_player->currentPosition(), expected);
        QTest::qWait(300);
        QVERIFY2(std::abs(m_player->currentPosition() - expected) < 0.05,
                 qPrintable(QString::number(m_player->currentPosition())));
        QCOMPARE(m_player->currentPositionString(), QString("00:0%1").arg(int(expected)));
    }

    void pastTheEndStopsAtTheEnd() {
        loadTone();
        m_player->setCurrentPosition(60);
        QVERIFY(QTest::qWaitFor([&] { return m_player->playState() == MediaPlayer::Stopped; }, 3000));
        QVERIFY(std::abs(m_player->currentPosition() - 5.0) < 0.1);
        // The next play starts the recording again from the beginning.
        m_player->play();
        QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() < 1.0; }, 3000));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
    }

    void endOfRecordingStops() {
        loadTone();
        m_player->setCurrentPosition(4.7);
        QVERIFY(QTest::qWaitFor([&] { return m_player->playState() == MediaPlayer::Stopped; }, 4000));
        QCOMPARE(m_player->currentPositionString(), QString("00:05"));
    }

    void rateTakesEffect_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // Generous bounds: only whether the speed changed is checked, not how fast the machine is.
        QTest::newRow("half") << 0.5 << 0.2 << 0.8;
        QTest::newRow("double") << 2.0 << 1.4 << 3.0;
    }
    void rateTakesEffect() {
        QFETCH(double, rate);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        loadTone();
        m_player->setRate(rate);
        QTest::qWait(200);
        const double from = m_player->currentPosition();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(800);
        const double ratio = (m_player->currentPosition() - from) / (clock.elapsed() / 1000.0);
        QVERIFY2(ratio > lowest && ratio < highest, qPrintable(QString::number(ratio)));
    }

    void unreadableRecordings_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not audio") << QByteArray("this is not a recording, only some text\n").repeated(50);
        QTest::newRow("missing file") << QByteArray();
    }
    void unreadableRecordings() {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(content.isEmpty() ? "absent.mp3" : "broken.mp3");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QSignalSpy failed(m_player.get(), &MediaPlayer::loadFailed);
        m_player->setUrl(path);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(), path);
        QCOMPARE(m_player->url(), path);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Undefined));
        m_player->play(); // nothing to play, nothing fails
        m_player->setCurrentPosition(2);
        QCOMPARE(m_player->currentPosition(), 0.0);

        // A good recording afterwards plays as usual.
        loadTone();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
    }

    void volumeAndMute() {
        QCOMPARE(m_player->volume(), 50);
        m_player->setVolume(80);
        QCOMPARE(m_player->volume(), 80);
        m_player->setVolume(150);
        QCOMPARE(m_player->volume(), 100);
        m_player->setMuted(true);
        QVERIFY(m_player->isMuted());
    }

    // mpv is set up after the window shows: what was chosen before (the strip's volume and mute,
    // the listening aids' filters, the speed) is what it starts with, as if set afterwards.
    void choicesBeforeSetUp_data() {
        QTest::addColumn<bool>("setUpFirst");
        QTest::newRow("chosen before mpv is set up") << false;
        QTest::newRow("chosen after") << true;
    }
    void choicesBeforeSetUp() {
        QFETCH(bool, setUpFirst);
        const QString chain = QStringLiteral("lavfi=[highpass=f=200],scaletempo2=min-speed=0.05");
        if (setUpFirst)
            m_player->start();
        m_player->setVolume(30);
        m_player->setMuted(true);
        m_player->setAudioFilters(chain);
        m_player->setRate(2.0);
        QCOMPARE(m_player->volume(), 30);
        QVERIFY(m_player->isMuted());
        m_player->start();
        QCOMPARE(m_player->volume(), 30);
        QVERIFY(m_player->isMuted());
        const auto reference = silentPlayer();
        reference->start();
        reference->setAudioFilters(chain);
        QCOMPARE(m_player->audioFiltersInUse(), reference->audioFiltersInUse());
        loadTone();
        QTest::qWait(200);
        const double from = m_player->currentPosition();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(800);
        const double ratio = (m_player->currentPosition() - from) / (clock.elapsed() / 1000.0);
        QVERIFY2(ratio > 1.4 && ratio < 3.0, qPrintable(QString::number(ratio)));
    }

    // A player that cannot be set up says so when it is set up, not when it is made.
    void setUpFailure() {
        MpvPlayer player(MpvPlayer::Options{{"ao", "null"}, {"no-such-option", "1"}});
        QCOMPARE(player.volume(), 50);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, player.start());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, player.setUrl(m_wav));
    }
};

QTEST_GUILESS_MAIN(MpvPlayerTest)
#include "mpv_player_test.moc"
