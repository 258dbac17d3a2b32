// The transport bar over the real libmpv player (silent): it names the recording, says when one
// cannot be opened, and its buttons and bars drive the player without taking the focus.
#include "playback/mpv_player.h"
#include "playback/player_strip.h"
#include "support/wav_fixture.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

class PlayerStripTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MpvPlayer> m_player;
    std::unique_ptr<PlayerStrip> m_strip;

    QToolButton* button(const QString& tip) {
        for (auto* button : m_strip->findChildren<QToolButton*>()) {
            if (button->toolTip() == tip)
                return button;
        }
        qFatal("no button %s", qPrintable(tip));
    }
    QSlider* seekBar() { return m_strip->findChildren<QSlider*>().first(); }

private slots:
    void init() {
        m_player =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_strip = std::make_unique<PlayerStrip>(*m_player);
        m_strip->resize(980, 62);
        m_strip->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_strip.get()));
    }
    void cleanup() {
        m_strip.reset();
        m_player.reset();
    }

    void namesTheRecordingAndDrivesThePlayer() {
        const QString path = m_dir.filePath("访谈 录音.wav");
        writeToneWav(path, 6.0);
        QCOMPARE(m_strip->statusText(), QString("未加载录音文件"));
        m_player->setUrl(path);
        QTRY_COMPARE(m_strip->statusText(), QString("访谈 录音.wav"));

        button("暂停")->click();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        button("播放")->click();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        button("停止")->click();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Stopped));

        // The seek bar follows the length, and moving it moves the player.
        QTRY_COMPARE(seekBar()->maximum(), 6000);
        QVERIFY(seekBar()->isEnabled());
        seekBar()->setSliderDown(true);
        seekBar()->setSliderPosition(3000);
        seekBar()->setSliderDown(false);
        QCOMPARE(m_player->currentPosition(), 3.0);

        button("静音")->click();
        QVERIFY(m_player->isMuted());
        // The typist's focus stays in the text whatever is clicked here.
        for (QWidget* control : m_strip->findChildren<QWidget*>())
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }

    void saysWhenARecordingCannotBeOpened() {
        const QString path = m_dir.filePath("坏文件.mp3");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("no sound in here\n").repeated(100));
        file.close();
        m_player->setUrl(path);
        QTRY_COMPARE(m_strip->statusText(),
                     QString("无法打开或解码录音文件：坏文件.mp3（无法识别的文件格式）"));
        QVERIFY(!seekBar()->isEnabled());
        button("播放")->click(); // nothing to play; nothing breaks
        QCOMPARE(m_player->playState(), int(MediaPlayer::Undefined));
    }

    void saysWhenARecordingIsMissing() {
        m_player->setUrl(m_dir.filePath("不在了.mp3"));
        QTRY_COMPARE(m_strip->statusText(), QString("无法打开或解码录音文件：不在了.mp3（找不到该文件）"));
    }

    void namesTheRecordingBesideTheNoSoundNote() {
        // The player found no sound device before the first recording was loaded.
        emit m_player->audioDeviceMissing();
        const QString path = m_dir.filePath("第一段.wav");
        writeToneWav(path, 2.0);
        m_player->setUrl(path);
        QTRY_COMPARE(m_strip->statusText(), QString("第一段.wav"));
        QCOMPARE(m_strip->noteText(), QString("没有可用的声音设备，录音将无声播放。"));
        // Both on the line under the buttons, side by side.
        auto* name = m_strip->findChildren<QLabel*>().at(0);
        auto* note = m_strip->findChildren<QLabel*>().at(1);
        QVERIFY(name->isVisible() && note->isVisible());
        QVERIFY(name->geometry().right() < note->geometry().left());
        QCOMPARE(name->y(), note->y());
    }

    void saysWhereACutRecordingEnded() {
        // 100 s of sound at 40 kbit/s whose file ends after 40 KB: it announces 01:40 and stops near
        // 00:00:08.
        const QString whole = m_dir.filePath("whole.mp3");
        QCOMPARE(QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                              "sine=frequency=440:duration=100", "-b:a", "40k", whole}),
                 0);
        const QString cut = m_dir.filePath("cut.mp3");
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile target(cut);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(source.read(40 * 1024));
        target.close();
        m_player->setUrl(cut);
        QTRY_COMPARE(m_strip->statusText(), QString("cut.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(m_player->duration() > 90, 10000);
        m_player->setRate(2.0);
        QTRY_COMPARE_WITH_TIMEOUT(m_player->playState(), int(MediaPlayer::Stopped), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_strip->noteText(),
                                  QString("录音文件在 00:00:08 处已结束，文件可能不完整。"), 10000);
        QCOMPARE(m_strip->statusText(), QString("cut.mp3"));
        // A stop of the typist's is no early end. Played slowly, so that a busy machine does not
        // let the recording end on its own before the stop.
        m_player->setRate(0.5);
        m_player->setUrl(cut);
        QTRY_VERIFY(m_strip->noteText().isEmpty());
        QTRY_COMPARE(m_player->playState(), int(MediaPlayer::Playing));
        QTRY_VERIFY(m_player->currentPosition() > 1.0);
        button("停止")->click();
        QTest::qWait(500);
        QVERIFY(m_strip->noteText().isEmpty());
    }
};

QTEST_MAIN(PlayerStripTest)
#include "player_strip_test.moc"
