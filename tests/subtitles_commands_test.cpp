// The subtitle export over real files: the notice without marks, the suggested name, the written
// bytes, a failed write, and the real save dialog.
#include "shell/application.h"
#include "shell/main_form.h"
#include "subtitles/subtitle_commands.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"

#include <QAction>
#include <QMenu>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kNoMarks = QStringLiteral("文本中没有时间标记（如 -00:01:23-），无法导出字幕。");
const QString kFailed = QStringLiteral("导出字幕失败！");
const QString kMarkedText = QStringLiteral("前言\n-00:00:01-你好\n-00:00:03-再见");

struct Host {
    QPlainTextEdit memo;
    FakePlayer player;
    QStringList notices;
    QStringList suggested;
    std::optional<ChosenSubtitleFile> answer;

    SubtitleCommands commands() {
        return SubtitleCommands(SubtitleControls{&memo, &player, [this](const QString& t) { notices << t; },
                                                 [this](const QString& path) {
                                                     suggested << path;
                                                     return answer;
                                                 }});
    }
};

// Runs action on the first modal file dialog once it is open.
void onDialog(const std::function<void(QFileDialog*)>& action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start(20);
}

} // namespace

class SubtitlesCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void noMarkTellsAndWritesNothing();
    void suggestsTheRecordingsNameInItsFolder_data();
    void suggestsTheRecordingsNameInItsFolder();
    void writesTheChosenFormatWithTheRecordingsLength();
    void cancelWritesNothing();
    void failedWriteIsToldAndLeavesNoFile();
    void realDialogSuggestsAndFollowsTheFilter();
    void theWindowsMenuItemExports();
};

void SubtitlesCommandsTest::noMarkTellsAndWritesNothing() {
    Host host;
    host.memo.setPlainText(QStringLiteral("没有标记 00:01:23 的文本"));
    host.player.setUrlDirectly(QStringLiteral("/tmp/会议.mp3"));
    host.answer = ChosenSubtitleFile{QStringLiteral("/nonexistent/x.srt"), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    QCOMPARE(host.notices, QStringList{kNoMarks});
    QVERIFY(host.suggested.isEmpty()); // no dialog at all
}

void SubtitlesCommandsTest::suggestsTheRecordingsNameInItsFolder_data() {
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("audio") << "/data/访谈/会议.mp3"
                           << "/data/访谈/会议.srt";
    QTest::newRow("dots in the name") << "/data/a.b.c.mp4"
                                      << "/data/a.b.c.srt";
    QTest::newRow("no suffix") << "/data/录音"
                               << "/data/录音.srt";
    QTest::newRow("no recording: the dialog's own folder") << ""
                                                           << "";
}

void SubtitlesCommandsTest::suggestsTheRecordingsNameInItsFolder() {
    QFETCH(QString, recording);
    QFETCH(QString, suggested);
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.player.setUrlDirectly(recording);
    host.commands().exportSubtitles();
    QCOMPARE(host.suggested, QStringList{suggested});
    QVERIFY(host.notices.isEmpty());
}

void SubtitlesCommandsTest::writesTheChosenFormatWithTheRecordingsLength() {
    QTemporaryDir dir;
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.player.setUrlDirectly(dir.filePath(QStringLiteral("会议.mp3")));
    host.player.setDuration(4.25);
    // No suffix: the chosen filter decides; a suffix of its own wins over the filter.
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("字幕")), SubtitleFormat::WebVtt};
    host.commands().exportSubtitles();
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("会议.srt")), SubtitleFormat::WebVtt};
    host.commands().exportSubtitles();
    QVERIFY(host.notices.isEmpty());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("字幕"))),
             QByteArray(
                 "WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n你好\n\n00:00:03.000 --> 00:00:04.250\n再见\n\n"));
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n你好\r\n\r\n"
                        "2\r\n00:00:03,000 --> 00:00:04,250\r\n再见\r\n\r\n"));
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void SubtitlesCommandsTest::cancelWritesNothing() {
    QTemporaryDir dir;
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.player.setUrlDirectly(dir.filePath(QStringLiteral("会议.mp3")));
    host.commands().exportSubtitles();
    QCOMPARE(host.suggested.size(), 1);
    QVERIFY(host.notices.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void SubtitlesCommandsTest::failedWriteIsToldAndLeavesNoFile() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain")), "a file where a folder should be");
    const QString kept = dir.filePath(QStringLiteral("kept.srt"));
    writeFile(kept, "old subtitles");
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("plain/x.srt")), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    QCOMPARE(host.notices, QStringList{kFailed});
    // A folder in place of the file: the write fails and the folder stays as it was.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.srt")));
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("folder.srt")), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    QCOMPARE(host.notices, (QStringList{kFailed, kFailed}));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.srt"))).isDir());
    QCOMPARE(contentOf(kept), QByteArray("old subtitles"));
}

void SubtitlesCommandsTest::realDialogSuggestsAndFollowsTheFilter() {
    QTemporaryDir dir;
    QWidget window;
    QPlainTextEdit memo(&window);
    memo.setPlainText(kMarkedText);
    FakePlayer player;
    player.setUrlDirectly(dir.filePath(QStringLiteral("会议.mp3")));
    player.setDuration(5);
    QStringList notices;
    SubtitleCommands commands(SubtitleControls{&memo, &player, [&](const QString& t) { notices << t; }, {}});
    window.show();

    QString title, name, folder;
    QStringList filters;
    QString nameAfterSwitch;
    onDialog([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(field && types);
        name = field->text();
        // The user picks the WebVTT filter: the name's suffix follows.
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        nameAfterSwitch = field->text();
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept: the suffix, the checks
    });
    commands.exportSubtitles();

    QCOMPARE(title, QStringLiteral("导出字幕"));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("SRT 字幕 (*.srt)"), QStringLiteral("WebVTT 字幕 (*.vtt)")}));
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(name, QStringLiteral("会议.srt"));
    QCOMPARE(nameAfterSwitch, QStringLiteral("会议.vtt"));
    QVERIFY(notices.isEmpty());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.vtt"))),
             QByteArray(
                 "WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n你好\n\n00:00:03.000 --> 00:00:05.000\n再见\n\n"));
}

void SubtitlesCommandsTest::theWindowsMenuItemExports() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("prog/Time.ini")), "[x]\r\n");
    auto player = std::make_unique<FakePlayer>();
    FakePlayer& fake = *player;
    TMainForm1 form(std::move(player), dir.filePath(QStringLiteral("prog/tavrilo")));
    form.closeWithoutAsking();
    form.show();
    auto* item = form.findChild<QAction*>(QStringLiteral("ExportSubtitlesItem"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral(" 导出字幕 "));
    QCOMPARE(form.findChild<QMenu*>(QStringLiteral("N21"))->actions().last(), item);

    // No marks: the notice, a real message box.
    MessageBoxWatcher watcher;
    item->trigger();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, kNoMarks);

    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("-00:00:02-第一句"));
    fake.setUrlDirectly(dir.filePath(QStringLiteral("访谈.wav")));
    onDialog([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    item->trigger();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("访谈.srt"))),
             QByteArray("1\r\n00:00:02,000 --> 00:00:07,000\r\n第一句\r\n\r\n"));
}

QTEST_MAIN(SubtitlesCommandsTest)
#include "subtitles_commands_test.moc"
