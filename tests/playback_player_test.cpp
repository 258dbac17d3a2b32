// The playback commands driving the real libmpv player (silent) on a generated recording.
#include "playback/mpv_player.h"
#include "playback/playback_commands.h"
#include "playback/speed_spin_box.h"
#include "support/player_waits.h"
#include "support/wav_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Each test gets a fresh window, player and commands over the same generated ten-second tone.
class PlaybackPlayerTest : public QObject {
    Q_OBJECT

private:
    // Holds the generated recording; the directory and its file go when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_recording;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<MpvPlayer> m_player;
    std::unique_ptr<PlaybackCommands> m_commands;
    QPushButton* m_play = nullptr;
    QLineEdit* m_time = nullptr;
    SpeedSpinBox* m_speed = nullptr;
    QStringList m_notices;

    // Both helpers wait on the current player, so they are usable only between init and cleanup.
    bool arrivesNear(double seconds) { return positionArrivesNear(*m_player, seconds); }
    bool advances() { return positionAdvances(*m_player); }

private slots:
    // The recording is written once for all tests.
    void initTestCase() {
        m_recording = m_dir.filePath("ten seconds.wav");
        writeToneWav(m_recording, 10.0);
    }

    void init() {
        m_window = std::make_unique<QWidget>();
        auto* text = new QPlainTextEdit(m_window.get());
        m_play = new QPushButton(m_window.get());
        auto* clock = new QTimer(m_window.get());
        m_time = new QLineEdit(m_window.get());
        m_speed = new SpeedSpinBox(m_window.get());
        // ao set to null plays with no audible output.
        m_player =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        // Steps read 3 for shijian2 and 5 for every other key.
        m_commands = std::make_unique<PlaybackCommands>(
            PlaybackControls{text, m_play, new QLabel(m_window.get()), new QLabel(m_window.get()), clock,
                             m_time, m_speed},
            *m_player, [this](const QString& notice) { m_notices << notice; },
            [](const QString& key) { return key == "shijian2" ? QString("3") : QString("5"); });
        // The same wiring the window makes, so speed steps reach the player.
        connect(m_speed, &SpeedSpinBox::textChanged, this, [this] { m_commands->applySpeed(); });

        // Opening a recording: set, then stopped at once.
        QSignalSpy loaded(m_player.get(), &MediaPlayer::loaded);
        // Set and then stopped at once, as opening a recording does, so each test begins from the
        // stopped state.
        m_player->setUrl(m_recording);
        m_player->stop();
        QVERIFY(loaded.wait(5000));
    }

    // The commands go first because they refer to the player and the controls, then the player,
    // then the window with its controls.
    void cleanup() {
        m_commands.reset();
        m_player.reset();
        m_window.reset();
    }

    // Stopped, then playing, paused and playing again. While paused, the position must stand
    // within 0.05 s over 300 ms.
    void toggleFromStoppedPlayingAndPaused() {
        QCOMPARE(m_player->playState(), int(MediaPlayer::Stopped));
        m_commands->togglePlayPause();
        QCOMPARE(m_play->text(), QString("暂停"));
        QVERIFY(advances());
        m_commands->togglePlayPause();
        QCOMPARE(m_play->text(), QString("继续"));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        const double pausedAt = m_player->currentPosition();
        QTest::qWait(300);
        QVERIFY(std::abs(m_player->currentPosition() - pausedAt) < 0.05);
        m_commands->togglePlayPause();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QVERIFY(advances());
    }

    // From 6 s, a back step of 3 lands near 3 s and leaves the player playing.
    void stepBackMovesTheRealPosition() {
        m_player->setCurrentPosition(6.0);
        QVERIFY(arrivesNear(6.0));
        m_commands->stepBack(); // shijian2 = 3
        QVERIFY(std::abs(m_player->currentPosition() - 3.0) < 0.1);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QVERIFY(advances());
    }

    // The command asks for 1 − 3 = −2 s, and the real player ends near the start, within 0.3 s.
    void stepBackBelowTheStartLandsAtTheStart() {
        m_player->setCurrentPosition(1.0);
        QVERIFY(arrivesNear(1.0));
        m_commands->stepBack();
        QVERIFY(m_player->currentPosition() < 0.3);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
    }

    void goToTimeLandsThereAndPlays() {
        m_time->setText("00:00:05");
        m_commands->goToTime();
        QVERIFY(m_notices.isEmpty());
        QVERIFY(arrivesNear(5.0));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QVERIFY(advances());
        m_commands->refreshClock();
        QCOMPARE(m_play->text(), QString("暂停"));
    }

    // From 9 s of the 10 s tone, the player reaches its end and stops within 5 s. Only the next
    // tick turns the caption back to 播  放.
    void playButtonAtTheEndOfTheRecording() {
        m_time->setText("00:00:09");
        m_commands->goToTime();
        m_commands->refreshClock();
        QCOMPARE(m_play->text(), QString("暂停"));
        QVERIFY(QTest::qWaitFor([&] { return m_player->playState() == MediaPlayer::Stopped; }, 5000));
        m_commands->refreshClock();
        QCOMPARE(m_play->text(), QString("播  放"));
    }

    // Five steps of −0.1 from 1.0 give 0.5. The rate is then measured as media seconds per wall
    // second over about one second.
    void fiveSlowerStepsPlayAtHalfSpeed() {
        for (int i = 0; i < 5; ++i)
            m_commands->stepSpeed(-0.1);
        QCOMPARE(m_speed->text(), QString("0.5"));
        m_player->play();
        // A short wait lets playback start before the first position is taken.
        QTest::qWait(200);
        const double from = m_player->currentPosition();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        // Generous bounds: whether the speed changed, not how fast the machine is.
        const double ratio = (m_player->currentPosition() - from) / (clock.elapsed() / 1000.0);
        QVERIFY2(ratio > 0.25 && ratio < 0.8, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(PlaybackPlayerTest)
#include "playback_player_test.moc"
