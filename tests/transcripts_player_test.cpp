// Opening a recording through the main window into the real libmpv player (silent).
#include "playback/mpv_player.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/message_box_watcher.h"
#include "support/wav_fixture.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kLoaded = QStringLiteral(
    "加载音视频文件成功！点击保存文稿按钮后，可以通过按快捷键空格（回车）进行播放与暂停边听边整理了。");

} // namespace

class TranscriptsPlayerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    QString m_chosen;

    void open(const QString& path) {
        m_chosen = path;
        m_form->findChild<QAction*>("N8")->trigger();
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        QFile settings(m_dir.filePath("Time.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
    }

    void init() {
        auto player =
            std::make_unique<MpvPlayer>(MpvPlayer::Options{{"ao", "null"}, {"ao-null-buffer", "0.02"}});
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void aRecordingOpensStopped() {
        const QString recording = m_dir.filePath("访谈 录音.wav");
        writeToneWav(recording, 5.0);
        MediaPlayer& player = m_form->player();
        QSignalSpy loaded(&player, &MediaPlayer::loaded);
        int stateAtNotice = -1;
        MessageBoxWatcher watcher;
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
        QTest::qWait(300);
        QCOMPARE(player.playState(), int(MediaPlayer::Stopped));
        QVERIFY(player.currentPosition() < 0.05);
        QVERIFY(QFileInfo(m_dir.filePath("访谈 录音")).isDir());
    }

    void aFileThePlayerCannotPlayStillGetsItsFolder() {
        const QString notPlayable = m_dir.filePath("notes.mp3");
        QFile file(notPlayable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no recording\n");
        file.close();
        QSignalSpy failed(&m_form->player(), &MediaPlayer::loadFailed);
        MessageBoxWatcher watcher;
        open(notPlayable);
        // The success notice all the same; the player strip reports the failure later on its own.
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, kLoaded);
        QVERIFY(QFileInfo(m_dir.filePath("notes")).isDir());
        QVERIFY(failed.count() > 0 || failed.wait(5000));
        QTest::qWait(100);
        QCOMPARE(watcher.seen.size(), 1);
    }
};

QTEST_MAIN(TranscriptsPlayerTest)
#include "transcripts_player_test.moc"
