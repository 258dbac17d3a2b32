// Hold to play and the automatic rewind over the real player (silent) on a generated recording.
#include "pedal/pedal_commands.h"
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

// Each test drives a real MpvPlayer with no sound output through PlaybackCommands, and drives
// PedalCommands on top of it. init builds fresh objects for every test, and cleanup destroys them,
// so no player state carries from one test to the next.
class PedalPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_recording;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<MpvPlayer> m_player;
    std::unique_ptr<PlaybackCommands> m_playback;
    std::unique_ptr<PedalCommands> m_pedals;
    // Seconds to go back on resume. PlaybackCommands reads this through the last callback given in
    // init, so a test sets it before acting and nothing has to be rebuilt.
    int m_rewind = 0;

    // Arrival within 0.15 s of the target, as polled by the shared wait helper.
    bool settlesNear(double seconds) { return positionArrivesNear(*m_player, seconds, 0.15); }
    bool advances() { return positionAdvances(*m_player); }
    // Paused at a position, as the typist leaves it.
    void pausedAt(double seconds) {
        // The player is started and must be seen advancing before the pause, so the recording is
        // really running. The pause lets the position drift, so the seek is repeated after it and
        // its arrival awaited.
        m_player->play();
        m_player->setCurrentPosition(seconds);
        QVERIFY(advances());
        m_player->pause();
        m_player->setCurrentPosition(seconds);
        QVERIFY(settlesNear(seconds));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
    }

private slots:
    void initTestCase() {
        m_recording = m_dir.filePath("twenty seconds.wav");
        writeToneWav(m_recording, 20.0);
    }

    void init() {
        m_window = std::make_unique<QWidget>();
        // The option "ao" set to "null" gives mpv an audio output that discards sound, so the
        // tests need no sound device.
        m_player = std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}});
        // Every widget is parented to m_window, so resetting the window in cleanup deletes them.
        // The last callback hands PlaybackCommands the current m_rewind.
        m_playback = std::make_unique<PlaybackCommands>(
            PlaybackControls{new QPlainTextEdit(m_window.get()), new QPushButton(m_window.get()),
                             new QLabel(m_window.get()), new QLabel(m_window.get()),
                             new QTimer(m_window.get()), new QLineEdit(m_window.get()),
                             new SpeedSpinBox(m_window.get())},
            *m_player, [](const QString&) {}, [](const QString&) { return QString("3"); },
            [this] { return m_rewind; });
        // Default ListeningSettings map left, middle and right to StepBack, HoldToPlay and
        // StepForward, as storedValues expects when nothing is stored. Each hook forwards to
        // m_playback.
        m_pedals = std::make_unique<PedalCommands>(
            PedalHooks{[] { return ListeningSettings{}; }, [this] { m_playback->resume(); },
                       [this] { m_playback->pause(); }, [this] { m_playback->togglePlayPause(); },
                       [this] { m_playback->stepBack(); }, [this] { m_playback->stepForward(); },
                       [this](double delta) { m_playback->stepSpeed(delta); }});
        // The spy exists before setUrl, so a loaded signal emitted during setUrl or stop is not
        // missed.
        QSignalSpy loaded(m_player.get(), &MediaPlayer::loaded);
        m_player->setUrl(m_recording);
        m_player->stop();
        QVERIFY(loaded.wait(5000));
    }

    void cleanup() {
        // Torn down in reverse order of creation, because the pedal hooks call m_playback and
        // m_playback refers to *m_player.
        m_pedals.reset();
        m_playback.reset();
        m_player.reset();
        m_window.reset();
    }

    void holdToPlayAdvancesOnlyWhileHeld() {
        m_rewind = 0;
        pausedAt(4);
        m_pedals->pedalsChanged(0x02); // the middle pedal down
        QVERIFY(advances());
        m_pedals->pedalsChanged(0x00);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        // Checking that the position holds within 0.05 s over half a second shows the player has
        // really stopped moving, beyond what its reported state says.
        const double released = m_player->currentPosition();
        QTest::qWait(500);
        QVERIFY(std::abs(m_player->currentPosition() - released) < 0.05);
    }

    void resumingGoesBack_data() {
        QTest::addColumn<int>("rewind");
        QTest::addColumn<double>("pausedAt");
        QTest::addColumn<double>("resumesAt");
        QTest::newRow("two seconds") << 2 << 6.0 << 4.0;
        QTest::newRow("none") << 0 << 6.0 << 6.0;
        // Paused at 1 s with a rewind of 2 s gives 1 − 2 = −1, which is clamped to 0.
        QTest::newRow("never before 0") << 2 << 1.0 << 0.0;
    }
    void resumingGoesBack() {
        QFETCH(int, rewind);
        QFETCH(double, pausedAt);
        QFETCH(double, resumesAt);
        m_rewind = rewind;
        this->pausedAt(pausedAt);
        m_playback->togglePlayPause();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        // The 0.3 s margin allows for the time played between the resume and this read.
        QVERIFY2(m_player->currentPosition() < resumesAt + 0.3,
                 qPrintable(QString::number(m_player->currentPosition())));
        QVERIFY(m_player->currentPosition() >= resumesAt - 0.05);
        // The hold pedal resumes the same way.
        m_pedals->pedalsChanged(0x00);
        m_playback->pause();
        this->pausedAt(pausedAt);
        m_pedals->pedalsChanged(0x02);
        QVERIFY(m_player->currentPosition() < resumesAt + 0.3);
        QVERIFY(m_player->currentPosition() >= resumesAt - 0.05);
    }

    void atTheEndTheToggleStartsFromTheStart_data() {
        QTest::addColumn<bool>("pausedThere");
        QTest::newRow("ended by itself") << false;
        QTest::newRow("paused there (the transport bar's pause)") << true;
    }
    void atTheEndTheToggleStartsFromTheStart() {
        // With the automatic rewind on, the end is no pause to go back from: from 00:00:00.
        QFETCH(bool, pausedThere);
        // A rewind from the end would land at 20 − 5 = 15 s, which the limit below rules out.
        m_rewind = 5;
        m_player->setCurrentPosition(19);
        m_playback->togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(m_player->currentPosition() >= 20 - 0.01, 5000);
        QTRY_COMPARE(m_player->playState(), int(MediaPlayer::Stopped));
        if (pausedThere) {
            m_player->pause();
            QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        }
        QElapsedTimer sinceToggle;
        sinceToggle.start();
        m_playback->togglePlayPause();
        QVERIFY(advances());
        // From the start: no further than it could have played since (a loaded machine may be
        // late to look), where a rewind from the end would be at 15 s.
        const double limit = 1.0 + sinceToggle.elapsed() / 1000.0;
        QVERIFY2(
            m_player->currentPosition() < limit,
            qPrintable(QStringLiteral("%1 after %2 s").arg(m_player->currentPosition()).arg(limit - 1.0)));
    }

    void aStoppedRecordingPlaysFromTheStart() {
        // From a stopped player no rewind applies, and playback starts near 0.
        m_rewind = 5;
        m_player->stop();
        m_playback->togglePlayPause();
        QVERIFY(advances());
        QVERIFY(m_player->currentPosition() < 1.5);
    }
};

QTEST_MAIN(PedalPlayerTest)
#include "pedal_player_test.moc"
