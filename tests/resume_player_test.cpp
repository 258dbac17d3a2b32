// Going back to where a recording was left, with the real libmpv player (silent): from the menu
// of recent recordings and with Ctrl+J, playback stands paused at the place.
#include "playback/mpv_player.h"
#include "playback/recent_recordings.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/player_waits.h"
#include "support/test_files.h"
#include "support/wav_fixture.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test builds a fresh main window around a real mpv player over the same temporary folder, so
// every test starts from the single stored entry that init() writes.
class ResumePlayerTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings, the data folder and the recording for the whole run; the recording and
    // its transcript are written once in initTestCase.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    QString m_recording;

    MediaPlayer& player() { return m_form->player(); }
    QPlainTextEdit* memo() { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    // Paused at the place, and it stays there.
    void verifyPausedAt(double seconds) {
        // The position check comes before the state check. The half-second wait that follows lets
        // a player that kept playing drift beyond the 0.1 s margin, so "stays there" is tested and
        // not just "got there".
        QVERIFY(positionArrivesNear(player(), seconds));
        QTRY_COMPARE(player().playState(), int(MediaPlayer::Paused));
        QTest::qWait(500);
        QVERIFY2(std::abs(player().currentPosition() - seconds) < 0.1,
                 qPrintable(QString::number(player().currentPosition())));
        QCOMPARE(player().playState(), int(MediaPlayer::Paused));
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        writeFile(m_dir.filePath("prog/Time.ini"), stepSettings());
        // The recording is written empty first and then filled with ten seconds of tone, in a
        // folder and under a name outside ASCII.
        m_recording = m_dir.filePath("录音/访谈.wav");
        writeFile(m_recording, {});
        writeToneWav(m_recording, 10.0);
        // The transcript lies in a folder named like the recording, beside it; its eight
        // characters leave room for the stored caret of 6.
        writeFile(m_dir.filePath("录音/访谈/20260101080000.txt"), "abcdefgh");
    }

    void init() {
        // One recent entry, in the order path, position, caret and time: the recording left at 4.0
        // s with the caret at 6, a minute ago.
        writeFile(
            m_dir.filePath("data/recent-recordings.json"),
            recentRecordingsBytes({{m_recording, 4.0, 6, QDateTime::currentMSecsSinceEpoch() - 60000}}));
        auto mpv =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_form = std::make_unique<TMainForm1>(std::move(mpv), m_dir.filePath("prog/tavrilo"),
                                              m_dir.filePath("data/journal"));
        // The chooser returns the test recording instead of asking, so N8 opens it without a
        // dialog.
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_recording; });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void fromTheMenu() {
        auto* menu = m_form->findChild<QMenu*>("RecentRecordingsMenu");
        // The menu is never shown, so the signal is emitted by hand before its items are counted.
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        MessageBoxWatcher watcher;
        // Choosing the entry brings up one notice, caught by the watcher; after it the player must
        // stand paused at the stored 4.0 s with the caret at 6.
        menu->actions().first()->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        verifyPausedAt(4.0);
        QCOMPARE(memo()->textCursor().position(), 6);
    }

    void withTheKeyAfterOpeningAsUsual() {
        MessageBoxWatcher watcher;
        // Opened the usual way, the recording stays stopped at 0; only Ctrl+J then goes to the
        // stored place.
        m_form->findChild<QAction*>("N8")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(player().playState(), int(MediaPlayer::Stopped));
        QVERIFY(positionArrivesNear(player(), 0));
        memo()->setFocus();
        QTest::keyClick(memo(), Qt::Key_J, Qt::ControlModifier);
        verifyPausedAt(4.0);
        QCOMPARE(memo()->textCursor().position(), 6);
        // Playing on goes from there.
        QTest::keyClick(memo(), Qt::Key_Space);
        // A position above 4.0 s shows that playback went on from the place and did not start
        // again from 0.
        QVERIFY(positionAdvances(player()));
        QVERIFY(player().currentPosition() > 4.0);
    }
};

QTEST_MAIN(ResumePlayerTest)
#include "resume_player_test.moc"
