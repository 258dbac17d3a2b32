// The time-savers over the real libmpv player (silent) on a generated recording: the replay
// loop comes back to its start again and again until F2 lets playback go on, and Ctrl+F6 plays
// from the time of an unclear mark.
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/player_waits.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"
#include "transcripts/text_codec.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ToolsPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    MpvPlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // The shortest loop: 2 s.
        writeFile(
            m_dir.filePath("Time.ini"),
            toGb18030(QStringLiteral("[时间]\r\nshijian1=5\r\nshijian2=3\r\n[听打]\r\nchongting=2\r\n")));
        writeToneWav(m_dir.filePath("tone.wav"), 12.0);
    }

    void init() {
        auto owned =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_player = owned.get();
        m_form = std::make_unique<TMainForm1>(std::move(owned), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QSignalSpy loaded(m_player, &MediaPlayer::loaded);
        m_player->setUrl(m_dir.filePath("tone.wav"));
        m_player->stop();
        QVERIFY(loaded.wait(5000));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void theLoopPlaysTheLastSecondsAgain() {
        m_player->setCurrentPosition(3.0);
        QVERIFY(positionArrivesNear(*m_player, 3.0));
        press(Qt::Key_F2); // from a pause: the loop plays
        QVERIFY(positionArrivesNear(*m_player, 1.0, 0.3));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        // Twice at its end, and back at its start each time; never far past its end.
        for (int turn = 0; turn < 2; ++turn) {
            QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() > 2.7; }, 4000));
            QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() < 1.5; }, 2000));
        }
        QVERIFY(m_player->currentPosition() < 3.4);
        // F2 again: playback goes on past the loop's end.
        press(Qt::Key_F2);
        QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() > 3.8; }, 4000));
    }

    void anUnclearMarkIsPlayedFromItsTime() {
        m_memo->setPlainText(QStringLiteral("前面的话[听不清 00:00:08]后面的话"));
        m_memo->moveCursor(QTextCursor::Start);
        press(Qt::Key_F6, Qt::ControlModifier);
        QVERIFY(positionArrivesNear(*m_player, 8.0, 0.4));
        QVERIFY(positionAdvances(*m_player));
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:00:08]"));
    }
};

QTEST_MAIN(ToolsPlayerTest)
#include "tools_player_test.moc"
