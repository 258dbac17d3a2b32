// Opening a recording through the main window into the real libmpv player (silent).
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "support/video_fixture.h"
#include "support/wav_fixture.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The exact text the success notice must show; both tests compare the first box's text against it,
// so any change to the form's wording must be made here too.
const QString kLoaded = QStringLiteral(
    "加载音视频文件成功！点击保存文稿按钮后，可以通过按快捷键空格（回车）进行播放与暂停边听边整理了。");

} // namespace

// Each test gets a fresh main form built around a real MpvPlayer in init and destroyed in cleanup,
// while one temporary directory is shared by the whole run.
class TranscriptsPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    // The path the stubbed file chooser hands back; open sets it just before the action runs.
    QString m_chosen;

    // The path must be stored before the trigger, because the chooser lambda installed in init
    // reads m_chosen only at the moment the action asks for a file.
    void open(const QString& path) {
        m_chosen = path;
        m_form->findChild<QAction*>("N8")->trigger();
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // Creates an empty Time.ini in the shared directory before any form is built.
        QFile settings(m_dir.filePath("Time.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
    }

    void init() {
        // mpv's null audio output keeps the tests silent while playback still advances; the small
        // null buffer keeps that output's latency short.
        auto player =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        // Replaces the open dialog with a lambda that ignores its OpenDialog argument and returns
        // m_chosen, so no dialog ever appears.
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        m_form->show();
        // If the window is never exposed, the test stops here before anything is opened.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void aRecordingOpensStopped() {
        // The name holds both a space and non-ASCII characters, so one open exercises both in path
        // handling.
        const QString recording = m_dir.filePath("访谈 录音.wav");
        writeToneWav(recording, 5.0);
        MediaPlayer& player = m_form->player();
        // The spy is made before open, so a loaded signal sent during open is already counted when
        // the check further down looks at it.
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        int stateAtNotice = -1;
        MessageBoxWatcher watcher;
        // Records the player's state only when the first box appears, which is the moment the
        // notice is shown.
        watcher.onBox = [&](QMessageBox*) {
            if (stateAtNotice < 0)
                stateAtNotice = player.playState();
            return true;
        };
        open(recording);
        // Stopped at once, before the notice, although setting the URL starts playback.
        QCOMPARE(stateAtNotice, int(MediaPlayer::Stopped));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, kLoaded);
        QCOMPARE(player.url(), recording);
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // Waits after loading so that playback starting late would show up as a changed state or
        // an advanced position.
        QTest::qWait(300);
        QCOMPARE(player.playState(), int(MediaPlayer::Stopped));
        QVERIFY(player.currentPosition() < 0.05);
        QVERIFY(QFileInfo(m_dir.filePath("访谈 录音")).isDir());
    }

    // Four recordings the player cannot take: a missing file, text under an audio extension, the
    // first 1024 bytes of a real MP4, and a directory named like an MP3.
    void aRecordingThePlayerCannotOpenIsNoSuccess_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "不存在.mp3";
        QTest::newRow("text named .mp3") << "notes.mp3";
        QTest::newRow("cut off video") << "cut.mp4";
        QTest::newRow("a folder") << "folder.mp3";
    }
    void aRecordingThePlayerCannotOpenIsNoSuccess() {
        // The player's refusal decides: the failure notice, no folder beside it, the text kept.
        QFETCH(QString, name);
        // Each row gets its own directory, so nothing one row creates can affect the next.
        QTemporaryDir dir;
        const QString recording = dir.filePath(name);
        if (name == "notes.mp3") {
            writeFile(recording, "第一段：今天下午三点开会。\r\n");
        } else if (name == "cut.mp4") {
            QVERIFY2(writeRedThenBlueVideo(dir.filePath("whole.mp4"), QSize(64, 48), 1.0, 1.0),
                     "ffmpeg makes the video");
            writeFile(recording, contentOf(dir.filePath("whole.mp4")).left(1024));
        } else if (name == "folder.mp3") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        }
        auto* memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        // The memo is filled before the open, so the check below proves a failed open leaves typed
        // text untouched.
        memo->setPlainText("已经打好的文字");
        MessageBoxWatcher watcher;
        open(recording);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("加载音视频文件失败！"));
        // completeBaseName strips only the last suffix, so "cut.mp4" gives "cut", the folder that
        // a successful open would have created.
        QVERIFY(!QFileInfo::exists(dir.filePath(QFileInfo(name).completeBaseName())));
        QCOMPARE(memo->toPlainText(), QString("已经打好的文字"));
        QCOMPARE(m_form->focusWidget(), memo);
        // The next recording opens as usual.
        const QString next = dir.filePath("next.wav");
        writeToneWav(next, 1.0);
        // Reuses the same watcher, so its count goes from 1 to 2 and the newest box is the success
        // notice.
        open(next);
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen.last().text, kLoaded);
        QVERIFY(QFileInfo(dir.filePath("next")).isDir());
    }
};

QTEST_MAIN(TranscriptsPlayerTest)
#include "transcripts_player_test.moc"
