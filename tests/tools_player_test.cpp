// The time-savers over the real libmpv player (silent) on a generated recording: the replay
// loop comes back to its start again and again until F2 lets playback go on, Ctrl+F6 plays
// from the time of an unclear mark, and typing pauses playback (keys, and an input method's
// composition alike) until it rests, then plays on a second earlier.
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/player_waits.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"
#include "transcripts/text_codec.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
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
        // The shortest loop: 2 s. Type-to-pause with a rest of 600 ms and a rewind of 1 s.
        writeFile(m_dir.filePath("Time.ini"),
                  toGb18030(QStringLiteral("[时间]\r\nshijian1=5\r\nshijian2=3\r\n[听打]\r\nchongting=2\r\n"
                                           "dazizanting=1\r\nhuifuyanchi=600\r\nzidonghuitui=1\r\n")));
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

    void typingPausesAndPlaysOn_data() {
        QTest::addColumn<bool>("pinyin");
        QTest::newRow("keys") << false;
        // With pinyin most keys only change the composition under the caret.
        QTest::newRow("an input method composing") << true;
    }
    void typingPausesAndPlaysOn() {
        QFETCH(bool, pinyin);
        const QStringList compositions{"n", "ni", "ni h", "ni ha", "ni hao"};
        const auto typeStep = [&](int step) {
            if (!pinyin) {
                QTest::keyClick(m_form->windowHandle(), Qt::Key(Qt::Key_A + step));
                return;
            }
            QInputMethodEvent event(step < compositions.size() ? compositions[step] : QString(), {});
            if (step == compositions.size())
                event.setCommitString(QStringLiteral("你好"));
            QApplication::sendEvent(m_memo, &event);
        };
        m_player->setCurrentPosition(2.0);
        m_player->play();
        QVERIFY(QTest::qWaitFor([&] { return m_player->currentPosition() > 3.0; }, 4000));
        // The first key pauses at once.
        typeStep(0);
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        QTest::qWait(100);
        const double paused = m_player->currentPosition();
        // Typing on keeps it paused, longer than the rest.
        for (int step = 1; step <= compositions.size(); ++step) {
            QTest::qWait(200);
            typeStep(step);
        }
        QElapsedTimer rest;
        rest.start();
        QCOMPARE(m_player->playState(), int(MediaPlayer::Paused));
        QVERIFY(std::abs(m_player->currentPosition() - paused) < 0.05);
        QCOMPARE(m_memo->toPlainText(), pinyin ? QStringLiteral("你好") : QStringLiteral("abcdef"));
        // The rest over: plays on a second before where it paused.
        QVERIFY(QTest::qWaitFor([&] { return m_player->playState() == MediaPlayer::Playing; }, 3000));
        const qint64 restedMs = rest.elapsed();
        QVERIFY2(restedMs >= 550 && restedMs < 1500, qPrintable(QString::number(restedMs)));
        const double resumed = m_player->currentPosition();
        QVERIFY2(resumed > paused - 1.3 && resumed < paused - 0.6,
                 qPrintable(QStringLiteral("%1 → %2").arg(paused).arg(resumed)));
        QVERIFY(positionAdvances(*m_player));
    }
};

QTEST_MAIN(ToolsPlayerTest)
#include "tools_player_test.moc"
