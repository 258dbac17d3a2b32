// A recording from outside the window: dropped on the text area, the player strip or the picture,
// handed over by a later start, or named on the command line.
#include "opening/opening_commands.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/dialog_folder.h"
#include "transcripts/transcript_commands.h"
#include "video/video_area.h"
#include "video/video_commands.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString kLoadFailed = QStringLiteral("加载音视频文件失败！");

// Drags the data over the widget and drops it there, as the windowing system delivers a drop;
// true when the drop was taken.
bool dropOn(QWidget* target, const QMimeData& data) {
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

std::unique_ptr<QMimeData> files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    // File managers offer the paths as text as well: it must not reach the text.
    data->setText(paths.join('\n'));
    return data;
}

} // namespace

class OpeningWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm1> m_form;

    QString path(const QString& name) const { return m_dir->filePath("录音 文件/" + name); }
    FakePlayer& player() { return static_cast<FakePlayer&>(m_form->player()); }
    QPlainTextEdit* memo() { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    PlayerStrip* strip() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1"); }
    QWidget* place(const QString& name) {
        if (name == "text area")
            return memo()->viewport();
        if (name == "player strip")
            return strip();
        return m_form->video().area();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(dialogFolderSettingsPath());
        setUpApplication(*qApp);
        writeFile(m_programDir.filePath("Time.ini"), "[时间]\r\n");
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        for (const char* name : {"一.mp3", "二.mp4", "三.wav", "笔记.txt"})
            writeFile(path(QString::fromUtf8(name)), "RIFF");
        m_form =
            std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(), m_programDir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // As if loaded from a transcript: nothing unsaved.
        memo()->setPlainText("已有的文字");
        memo()->document()->setModified(false);
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
        m_dir.reset();
    }

    void aDroppedRecordingOpens_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("text area") << "text area";
        QTest::newRow("player strip") << "player strip";
        QTest::newRow("picture") << "picture";
    }
    void aDroppedRecordingOpens() {
        QFETCH(QString, where);
        MessageBoxWatcher watcher;
        QVERIFY(dropOn(place(where), *files({path("一.mp3")})));
        QTRY_COMPARE(player().url(), path("一.mp3"));
        QTRY_COMPARE(watcher.seen.size(), 1);
        QVERIFY(watcher.seen[0].text != kLoadFailed);
        // Not pasted: the text area holds what it held.
        QVERIFY(!memo()->toPlainText().contains("一.mp3"));
        QVERIFY(!strip()->noteText().contains("拖入"));
    }

    void aDroppedTextFileIsNeitherOpenedNorPasted_data() { aDroppedRecordingOpens_data(); }
    void aDroppedTextFileIsNeitherOpenedNorPasted() {
        QFETCH(QString, where);
        MessageBoxWatcher watcher;
        QVERIFY(dropOn(place(where), *files({path("笔记.txt")})));
        QCOMPARE(memo()->toPlainText(), QString("已有的文字"));
        QVERIFY(strip()->noteText().startsWith("拖入的文件不是录音文件，未打开。"));
        QTest::qWait(50);
        QVERIFY(player().url().isEmpty());
        QVERIFY(watcher.seen.isEmpty());
    }

    void ofSeveralFilesTheFirstRecordingOpens() {
        MessageBoxWatcher watcher;
        QVERIFY(dropOn(memo()->viewport(), *files({path("笔记.txt"), path("二.mp4"), path("三.wav")})));
        QTRY_COMPARE(player().url(), path("二.mp4"));
        QTRY_VERIFY(strip()->noteText().startsWith("拖入了 3 个文件，只打开其中第一个录音：二.mp4"));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(memo()->toPlainText(), QString("已有的文字"));
    }

    void textDraggedIntoTheTextAreaStillGoesIn() {
        QMimeData text;
        text.setText("拖来的字");
        memo()->moveCursor(QTextCursor::End);
        QVERIFY(dropOn(memo()->viewport(), text));
        QVERIFY(memo()->toPlainText().contains("拖来的字"));
        QVERIFY(player().url().isEmpty());
    }

    void textIsNoRecordingOnTheStrip() {
        // Only files are taken there; a dragged text is refused as before.
        QMimeData text;
        text.setText(path("一.mp3"));
        QVERIFY(!dropOn(strip(), text));
        QTest::qWait(50);
        QVERIFY(player().url().isEmpty());
    }

    void aDropOverUnsavedTextAsksFirst() {
        {
            MessageBoxWatcher watcher;
            QVERIFY(dropOn(strip(), *files({path("一.mp3")})));
            QTRY_COMPARE(watcher.seen.size(), 1);
        }
        memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo(), "abc");
        MessageBoxWatcher watcher(QMessageBox::No);
        QVERIFY(dropOn(strip(), *files({path("三.wav")})));
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].text, TranscriptCommands::leaveUnsavedQuestion());
        QTest::qWait(50);
        QCOMPARE(player().url(), path("一.mp3"));
        QVERIFY(memo()->toPlainText().endsWith("abc"));
    }

    void aRecordingHandedOverComesToTheFront() {
        m_form->showMinimized();
        QTRY_VERIFY(m_form->isMinimized());
        MessageBoxWatcher watcher;
        m_form->opening().openHandedOver(path("三.wav"));
        QVERIFY(!m_form->isMinimized());
        QTRY_VERIFY(m_form->isActiveWindow());
        QTRY_COMPARE(player().url(), path("三.wav"));
        QTRY_COMPARE(watcher.seen.size(), 1);
    }

    void aRecordingHandedOverWaitsForAnOpenBox() {
        // The typist is being asked something: the recording opens once that is answered.
        auto* box =
            new QMessageBox(QMessageBox::Question, "速记助手", "另一个问题", QMessageBox::Ok, m_form.get());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        QTRY_VERIFY(QApplication::activeModalWidget() == box);
        m_form->opening().openHandedOver(path("三.wav"));
        QTest::qWait(300);
        QVERIFY(player().url().isEmpty());
        MessageBoxWatcher watcher;
        box->accept();
        QTRY_COMPARE(player().url(), path("三.wav"));
    }

    void aRecordingNamedAtStartThatCannotBeOpenedGetsTheDialogsMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << "无此文件.mp3" << false;
        QTest::newRow("unplayable") << "笔记.txt" << true;
    }
    void aRecordingNamedAtStartThatCannotBeOpenedGetsTheDialogsMessage() {
        QFETCH(QString, name);
        player().answer = FakePlayer::Answer::Failed;
        MessageBoxWatcher watcher;
        m_form->opening().openAtStart(path(name));
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen[0].text, kLoadFailed);
        // The window goes on.
        QVERIFY(m_form->isVisible());
        QCOMPARE(memo()->toPlainText(), QString("已有的文字"));
    }
};

QTEST_MAIN(OpeningWindowTest)
#include "opening_window_test.moc"
