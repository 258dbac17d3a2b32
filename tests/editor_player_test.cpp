// The toggle key in the main window driving the real libmpv player (silent) on a generated
// recording: Chinese typed between the toggles stays, the toggle key's character does not.
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/wav_fixture.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Test object for one scenario that needs a real window and a real player; m_dir holds the
// settings file and the generated recording for all of it.
class EditorPlayerTest : public QObject {
    Q_OBJECT

private:
    // QTemporaryDir removes itself and its files when the test object is destroyed, so every run
    // starts from an empty directory.
    QTemporaryDir m_dir;

    // Sends only a commit string, the way an input method delivers a finished word, so the text
    // reaches the editor with no key events that the key handling could act on.
    static void typeChinese(QWidget* target, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // The settings file is written before any form exists and holds one empty section; if it
        // cannot be opened, the whole test case stops.
        QFile settings(m_dir.filePath("Time.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[x]\r\n");
    }

    void spaceTogglesTheRealPlayer() {
        // The file name contains Chinese characters and a space, so the path handed to the player
        // is not plain ASCII.
        const QString recording = m_dir.filePath("录音 十秒.wav");
        writeToneWav(recording, 10.0);
        // The null audio output keeps the test silent.
        auto owned =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        // The raw pointer is kept before ownership moves into the form, and it stays valid only
        // while the form lives.
        MpvPlayer* player = owned.get();
        TMainForm1 form(std::move(owned), m_dir.filePath("tavrilo"));
        form.show();
        form.activateWindow();
        // Key clicks go to the window handle, so the form must be the active window before the
        // first one.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Opening a recording: set, then stopped at once.
        QSignalSpy loaded(player, &MediaPlayer::loaded);
        // The spy exists before setUrl so the loaded signal cannot be missed, and stop follows at
        // once: the state must still be Stopped after the load finishes.
        player->setUrl(recording);
        player->stop();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(player->playState(), int(MediaPlayer::Stopped));

        auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
        memo->setFocus();
        typeChinese(memo, "第一句");
        // The expected text below has no space, so this Space must toggle playback and be consumed
        // rather than typed.
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        QCOMPARE(player->playState(), int(MediaPlayer::Playing));
        // Waiting past 1.2 seconds of playback lets the clock label move off 00:00:00.
        QVERIFY(QTest::qWaitFor([&] { return player->currentPosition() > 1.2; }, 5000));

        // The clock has run: the time mark carries the position.
        QTRY_VERIFY_WITH_TIMEOUT(form.findChild<QLabel*>("Label1")->text() != "00:00:00", 3000);
        // The clock is read before F8, so it is the same text that F8 writes into the memo between
        // dashes.
        const QString clock = form.findChild<QLabel*>("Label1")->text();
        QTest::keyClick(form.windowHandle(), Qt::Key_F8);
        typeChinese(memo, "第二句");
        QTest::keyClick(form.windowHandle(), Qt::Key_Space);
        QCOMPARE(player->playState(), int(MediaPlayer::Paused));
        const double pausedAt = player->currentPosition();
        QTest::qWait(300);
        // Over 300 ms the position moves by less than 0.05 s, which shows the player halted and
        // did not just report Paused.
        QVERIFY(std::abs(player->currentPosition() - pausedAt) < 0.05);

        // Phrase, time mark and phrase with nothing from the two Space presses: the toggle key's
        // character never reaches the text.
        QCOMPARE(memo->toPlainText(), "第一句-" + clock + "-第二句");
        // The caret sits at the end, after both the mark and the second phrase.
        QCOMPARE(memo->textCursor().position(), memo->toPlainText().size());
        form.closeWithoutAsking();
    }
};

QTEST_MAIN(EditorPlayerTest)
#include "editor_player_test.moc"
