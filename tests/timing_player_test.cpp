// Hearing a word over the real libmpv player (silent) on a generated recording: Ctrl+click on a
// drafted word, or F5 at the caret, plays from the word's time, with no automatic rewind.
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/player_waits.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"
#include "timing/timing_commands.h"
#include "transcripts/text_codec.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class TimingPlayerTest : public QObject {
    Q_OBJECT

private:
    // Holds Time.ini and tone.wav for the whole run, so both outlast every form built over them.
    QTemporaryDir m_dir;
    // Rebuilt by init and destroyed by cleanup, so each row starts with a fresh window and player.
    std::unique_ptr<TMainForm1> m_form;
    // Aliases the player the form owns; valid only between init and cleanup.
    MpvPlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // A rewind of 2 s from a pause, which the jump to a word must not take.
        writeFile(
            m_dir.filePath("Time.ini"),
            toGb18030(QStringLiteral("[时间]\r\nshijian1=5\r\nshijian2=3\r\n[听打]\r\nzidonghuitui=2\r\n")));
        // Twelve seconds of tone, so a jump to 8 s followed by further playback stays inside the
        // recording.
        writeToneWav(m_dir.filePath("tone.wav"), 12.0);
    }

    void init() {
        // The null audio output keeps the player silent, with only a short simulated output
        // buffer.
        auto owned =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_player = owned.get();
        // Ownership moves to the form; m_player was taken before the move and still points at the
        // same player.
        m_form = std::make_unique<TMainForm1>(std::move(owned), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        // F5 is sent to the window handle, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // The spy exists before setUrl, so a loaded signal sent early is still caught.
        QSignalSpy loaded(m_player, &MediaPlayer::loaded);
        m_player->setUrl(m_dir.filePath("tone.wav"));
        // Stopped straight after loading, so the Playing state checked at the end can only come
        // from the jump to the word.
        m_player->stop();
        QVERIFY(loaded.wait(5000));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void aWordPlaysFromItsTime_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("Ctrl+click") << true;
        QTest::newRow("F5 at the caret") << false;
    }
    void aWordPlaysFromItsTime() {
        QFETCH(bool, click);
        // The player starts at 3 s, far from the word's 8 s, so arriving near 8 shows a jump took
        // place.
        m_player->setCurrentPosition(3.0);
        QVERIFY(positionArrivesNear(*m_player, 3.0));
        m_memo->setPlainText(QStringLiteral("今天天气很好"));
        // Position 2 holds the third character, whose draft time of 800 centiseconds is 8.0 s.
        const std::vector<CharTime> times{CharTime::draft(100), CharTime::draft(110), CharTime::draft(800),
                                          CharTime::draft(810), CharTime::draft(900), CharTime::draft(910)};
        m_form->timing().setDraftTimes(0, times);
        QTextCursor word(m_memo->document());
        word.setPosition(2);
        if (click) {
            // Aimed 2 pixels right of the caret's centre at 2, so the click lands on the character
            // that starts there.
            QTest::mouseClick(m_memo->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              m_memo->cursorRect(word).center() + QPoint(2, 0));
        } else {
            m_memo->setTextCursor(word);
            QTest::keyClick(m_form->windowHandle(), Qt::Key_F5);
        }
        // Near 8.0 s and not about 6 s, which shows the 2 s rewind from a pause was not taken.
        QVERIFY(positionArrivesNear(*m_player, 8.0, 0.3));
        QVERIFY(positionAdvances(*m_player));
        QCOMPARE(m_player->playState(), int(MediaPlayer::Playing));
        // The caret stays on the word after playback starts.
        QCOMPARE(m_memo->textCursor().position(), 2);
    }
};

QTEST_MAIN(TimingPlayerTest)
#include "timing_player_test.moc"
