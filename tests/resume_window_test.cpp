// Picking up where the typist stopped, in the main window with the fake player: the place of a
// played recording kept beside the journal, the strip's note and Ctrl+J when it opens again, the
// menu of recent recordings, and a damaged file.
#include "playback/player_strip.h"
#include "playback/recent_recordings.h"
#include "playback/resume_commands.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Kept as bytes so that the settings file can be checked, byte for byte, as unchanged at the end.
const QByteArray kSettings = "[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n";
// Two lines: caret 3 is the end of the first line and caret 5 falls between the second line's
// first two characters.
const QString kTranscript = QStringLiteral("第一行\n第二行，好");

// 60000LL makes the product 64-bit before it is subtracted from the epoch milliseconds.
qint64 minutesAgo(int minutes) {
    return QDateTime::currentMSecsSinceEpoch() - minutes * 60000LL;
}

} // namespace

class ResumeWindowTest : public QObject {
    Q_OBJECT

private:
    // A new folder is made for each test in init(), so entries stored by one test never reach the
    // next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm1> m_form;
    // Owned by the form after the move in start(); valid only until m_form is reset in cleanup().
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QString m_chosen;

    QString recording(const QString& name) const { return m_dir->filePath("录音 文件/" + name); }
    QString placesFile() const { return m_dir->filePath("data/recent-recordings.json"); }
    QString settingsFile() const { return m_dir->filePath("prog/Time.ini"); }

    // The window is made active and the text area given focus so that key clicks such as Ctrl+J
    // reach it.
    void start() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir->filePath("prog/tavrilo"),
                                              m_dir->filePath("data/journal"));
        // The lambda reads m_chosen when called, so open() sets it before it triggers N8.
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }
    // 打开 → 加载音视频, its notice answered.
    void open(const QString& path) {
        m_chosen = path;
        MessageBoxWatcher watcher;
        m_form->findChild<QAction*>("N8")->trigger();
        // Every open in these tests brings exactly one notice.
        QCOMPARE(watcher.seen.size(), 1);
    }
    // Plays from that position, the caret there, long enough for the place to be seen.
    void playAt(double seconds, int caret) {
        // The fake's state and position are set directly; nothing plays.
        m_player->state = MediaPlayer::Playing;
        m_player->position = seconds;
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(caret);
        m_memo->setTextCursor(cursor);
        QTest::qWait(1300);
    }
    QList<RecentRecording> stored() {
        // Called before reading, so the file holds what the form has recorded so far.
        m_form->resuming().waitForWriting();
        return readRecentRecordings(placesFile());
    }
    QString note() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    QMenu* recentMenu() { return m_form->findChild<QMenu*>("RecentRecordingsMenu"); }
    QStringList menuItems() {
        emit recentMenu()->aboutToShow();
        QStringList items;
        for (QAction* item : recentMenu()->actions())
            items << (item->isEnabled() ? "" : "(off) ") + item->text();
        return items;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        writeFile(settingsFile(), kSettings);
        // Four bytes, enough for the files to exist; only A has a transcript.
        for (const QString name : {"A.wav", "B.wav"})
            writeFile(recording(name), "RIFF");
        // A's transcript is GB18030-encoded, in a folder named like the recording.
        writeFile(recording("A/20260101080000.txt"), toGb18030(kTranscript));
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    void aPlayedRecordingIsGoneBackTo() {
        start();
        open(recording("A.wav"));
        QCOMPARE(m_memo->toPlainText(), kTranscript);
        QCOMPARE(note(), QString()); // new: no place yet
        playAt(138.4, 5);
        // Opening B stores A's place: B comes first as newest, and A follows with 138.4 s and
        // caret 5.
        open(recording("B.wav"));
        const QList<RecentRecording> places = stored();
        QCOMPARE(places.size(), 2);
        QCOMPARE(places[0].path, recording("B.wav"));
        QCOMPARE(places[1].path, recording("A.wav"));
        QCOMPARE(places[1].position, 138.4);
        QCOMPARE(places[1].caret, 5);

        // Opened the usual way: it starts at 0 as always, and the strip says where it was left.
        open(recording("A.wav"));
        QCOMPARE(m_player->state, int(MediaPlayer::Stopped));
        QCOMPARE(m_player->position, 0.0);
        QCOMPARE(note(), QStringLiteral("上次听到 00:02:18（Ctrl+J 继续）"));
        // Calls are cleared so that only what Ctrl+J asks of the player is searched for the seek.
        m_player->calls.clear();
        QTest::keyClick(m_memo, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        QCOMPARE(m_player->position, 138.4);
        QVERIFY2(m_player->calls.contains("seek 138.4"), qPrintable(m_player->calls.join(", ")));
        QCOMPARE(m_memo->textCursor().position(), 5);
        QVERIFY(!m_memo->textCursor().hasSelection());
        QCOMPARE(m_memo->toPlainText(), kTranscript);
        // Once it has gone back, the note is cleared.
        QCOMPARE(note(), QString());

        // The places never go into the settings file.
        m_form->resuming().endRun();
        QCOMPARE(contentOf(settingsFile()), kSettings);
    }

    void aRecordingOpenedButNotPlayedKeepsItsPlace() {
        // A was left at 75 s with caret 3 an hour ago; 75 s shows as 00:01:15.
        writeFile(placesFile(), recentRecordingsBytes({{recording("A.wav"), 75, 3, minutesAgo(60)}}));
        start();
        open(recording("A.wav"));
        QCOMPARE(note(), QStringLiteral("上次听到 00:01:15（Ctrl+J 继续）"));
        // A is opened but never played, waiting as long as playAt waits. Its stored place stays 75
        // s and is not overwritten with 0.
        QTest::qWait(1300);
        open(recording("B.wav"));
        QCOMPARE(note(), QString());
        const QList<RecentRecording> places = stored();
        QCOMPARE(places.size(), 2);
        QCOMPARE(places[1].path, recording("A.wav"));
        QCOMPARE(places[1].position, 75.0);
        QCOMPARE(places[1].caret, 3);
        // B has no place to go back to.
        QTest::keyClick(m_memo, Qt::Key_J, Qt::ControlModifier);
        // With no place for B, Ctrl+J shows the no-place note and the player stays stopped.
        QCOMPARE(note(), QStringLiteral("没有记下此录音上次听到的位置。"));
        QCOMPARE(m_player->state, int(MediaPlayer::Stopped));
    }

    void theMenuOffersTheLastTenAndGoesToTheirPlace() {
        // Fourteen entries: A, then gone.wav, then old0–old11, ever older. Only A's file exists,
        // so gone.wav and every old entry are disabled. The ten offered are A, gone.wav and
        // old0–old7, which puts old7 at index 9.
        QList<RecentRecording> places{{recording("A.wav"), 75, 3, minutesAgo(1)},
                                      {recording("gone.wav"), 3725, 0, minutesAgo(2)}};
        for (int i = 0; i < 12; ++i)
            places.append({recording(QStringLiteral("old%1.wav").arg(i)), 0, 0, minutesAgo(10 + i)});
        writeFile(placesFile(), recentRecordingsBytes(places));
        start();
        // 打开 → 最近的录音, after the items that were there before.
        QCOMPARE(recentMenu()->title(), QStringLiteral(" 最近的录音 "));
        // The recent menu is the last item of N3.
        QCOMPARE(m_form->findChild<QMenu*>("N3")->actions().last(), recentMenu()->menuAction());
        const QStringList items = menuItems();
        QCOMPARE(items.size(), kOfferedRecordings);
        QCOMPARE(items[0], QStringLiteral("A.wav\t00:01:15"));
        QCOMPARE(items[1], QStringLiteral("(off) gone.wav（文件已不存在）\t01:02:05"));
        QCOMPARE(items[9], QStringLiteral("(off) old7.wav（文件已不存在）\t00:00:00"));
        // The tooltip is the full path with native separators.
        QCOMPARE(recentMenu()->actions()[0]->toolTip(), QDir::toNativeSeparators(recording("A.wav")));

        // Chosen: opened as 加载音视频 opens it, then paused at its place, the caret where it stood.
        MessageBoxWatcher watcher;
        recentMenu()->actions()[0]->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(m_player->url(), recording("A.wav"));
        QCOMPARE(m_memo->toPlainText(), kTranscript);
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        QCOMPARE(m_player->position, 75.0);
        QCOMPARE(m_memo->textCursor().position(), 3);
        // The text area has the focus once the window is active again after the notice.
        m_form->activateWindow();
        QTRY_VERIFY(m_memo->hasFocus());
        QCOMPARE(note(), QString());
        // It is the newest now; the menu keeps offering ten.
        QCOMPARE(menuItems().size(), kOfferedRecordings);
        QCOMPARE(stored().first().path, recording("A.wav"));
    }

    void theMenuOverAnUnsavedTextAsksFirst() {
        writeFile(placesFile(), recentRecordingsBytes({{recording("B.wav"), 20, 0, minutesAgo(1)}}));
        start();
        open(recording("A.wav"));
        QTest::keyClicks(m_memo, "typed");
        // menuItems fills the menu; B's item is found through its data, which holds the full path.
        menuItems();
        QAction* other = nullptr;
        for (QAction* item : recentMenu()->actions())
            if (item->data().toString() == recording("B.wav"))
                other = item;
        QVERIFY(other);
        // Answering No to the unsaved-text question leaves A open with the typed text still there.
        MessageBoxWatcher watcher(QMessageBox::No);
        other->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].text, TranscriptCommands::leaveUnsavedQuestion());
        QCOMPARE(m_player->url(), recording("A.wav"));
        QVERIFY(m_memo->toPlainText().contains("typed"));
    }

    void aDamagedFileIsReadAsNone() {
        // Cut by 20 bytes, the file reads as none, and the menu shows a single disabled empty
        // item.
        writeFile(placesFile(),
                  recentRecordingsBytes({{recording("A.wav"), 9, 0, minutesAgo(5)}}).chopped(20));
        start();
        QCOMPARE(menuItems(), QStringList{"(off) （无）"});
        open(recording("A.wav"));
        playAt(12, 2);
        // The damaged file is replaced by one holding only the place played in this run.
        m_form->resuming().endRun();
        const QList<RecentRecording> places = stored();
        QCOMPARE(places.size(), 1);
        QCOMPARE(places[0].position, 12.0);
    }

    void closingTheWindowKeepsThePlace() {
        start();
        open(recording("A.wav"));
        playAt(42, 4);
        // The position moves to 44 after the place at 42 was seen; closing must store 44.
        m_player->position = 44;
        MessageBoxWatcher watcher(QMessageBox::Yes);
        QVERIFY(m_form->close());
        // Read without waitForWriting: the place is in the file once close() has returned.
        QCOMPARE(readRecentRecordings(placesFile()).value(0).position, 44.0);
    }
};

QTEST_MAIN(ResumeWindowTest)
#include "resume_window_test.moc"
