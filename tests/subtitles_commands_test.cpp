// The subtitle export over real files: the notice without marks, the suggested name, the written
// bytes, marks past the end, what stands at the name, a failed write, and the real save dialog.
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
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>

namespace {

// The tests compare notices as whole strings, so this text and kFailed must match the program's
// wording exactly.
const QString kNoMarks = QStringLiteral("文本中没有时间标记（如 -00:01:23-），无法导出字幕。");
const QString kFailed = QStringLiteral("导出字幕失败！");
// The text before the first mark ("前言") never reaches a subtitle file: each mark opens a cue that
// ends at the next mark, and the last cue ends at the recording's length.
const QString kMarkedText = QStringLiteral("前言\n-00:00:01-你好\n-00:00:03-再见");

// Records what the commands hand back. Each notice is kept in order, and each path offered to the
// chooser lands in suggested. The chooser returns answer, which is empty unless a test sets it, so
// the export is cancelled by default.
struct Host {
    QPlainTextEdit memo;
    FakePlayer player;
    QStringList notices;
    QStringList suggested;
    std::optional<ChosenSubtitleFile> answer;

    // A fresh SubtitleCommands is built on each call. Its lambdas capture this, so the Host must
    // stay in place and outlive every export it runs.
    SubtitleCommands commands() {
        return SubtitleCommands(SubtitleControls{&memo, &player, [this](const QString& t) { notices << t; },
                                                 [this](const QString& path) {
                                                     // The suggestion is kept before answering, so a test
                                                     // can check it even when the answer cancels.
                                                     suggested << path;
                                                     return answer;
                                                 }});
    }
};

// Runs action on the first modal file dialog once it is open.
void onDialog(const std::function<void(QFileDialog*)>& action) {
    // The export opens a modal dialog and blocks in that dialog's own event loop. A timer started
    // before the call still fires inside that loop, and it checks every 20 ms for the dialog.
    auto* poll = new QTimer;
    // The timer is stopped before action runs, because action may process events itself (key
    // clicks, accept), and a second tick must not run the action again.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        // Other modal widgets, such as a message box, fail the cast, so the poll keeps waiting for
        // a file dialog.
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
    // The test mode is turned on before setUpApplication, so any standard location looked up from
    // then on is the test one.
    void initTestCase() {
        // The user's configuration, where the dialogs keep their folder, is a test folder.
        QStandardPaths::setTestModeEnabled(true);
        setUpApplication(*qApp);
    }
    void noMarkTellsAndWritesNothing();
    void suggestsTheRecordingsNameInItsFolder_data();
    void suggestsTheRecordingsNameInItsFolder();
    void writesTheChosenFormatWithTheRecordingsLength();
    void aDraftIsCutByItsWordsTimes();
    void marksPastTheEndAreToldAfterTheExport();
    void whatStandsAtTheNameIsReplacedItself_data();
    void whatStandsAtTheNameIsReplacedItself();
    void cancelWritesNothing();
    void failedWriteIsToldAndLeavesNoFile();
    void realDialogSuggestsAndFollowsTheFilter();
    void realDialogAsksBeforeReplacingALink();
    void realDialogWithoutRecordingOpensInTheLastFolder();
    void theWindowsMenuItemExports();
};

void SubtitlesCommandsTest::noMarkTellsAndWritesNothing() {
    Host host;
    // The time in this text has no dashes around it, so it is not a mark. An answer is still set,
    // and the empty suggested list proves the check happens before the chooser is ever asked.
    host.memo.setPlainText(QStringLiteral("没有标记 00:01:23 的文本"));
    host.player.setUrlDirectly(QStringLiteral("/tmp/会议.mp3"));
    host.answer = ChosenSubtitleFile{QStringLiteral("/nonexistent/x.srt"), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    QCOMPARE(host.notices, QStringList{kNoMarks});
    QVERIFY(host.suggested.isEmpty()); // no dialog at all
}

// The suggestion keeps the recording's folder and replaces only the last suffix: "a.b.c.mp4"
// becomes "a.b.c.srt". A name without a suffix gets ".srt" added, and no recording gives an empty
// path, which leaves the folder to the dialog.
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
    // No answer is set, so the chooser cancels, and a cancel produces no notice.
    host.commands().exportSubtitles();
    QCOMPARE(host.suggested, QStringList{suggested});
    QVERIFY(host.notices.isEmpty());
}

void SubtitlesCommandsTest::writesTheChosenFormatWithTheRecordingsLength() {
    QTemporaryDir dir;
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.player.setUrlDirectly(dir.filePath(QStringLiteral("会议.mp3")));
    // A length of 4.25 s ends the last cue at 00:00:04.250 in both formats.
    host.player.setDuration(4.25);
    // No suffix: the chosen filter decides; a suffix of its own wins over the filter.
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("字幕")), SubtitleFormat::WebVtt};
    host.commands().exportSubtitles();
    // The same Host runs a second export with a different answer, and both files must then be
    // present.
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("会议.srt")), SubtitleFormat::WebVtt};
    host.commands().exportSubtitles();
    QVERIFY(host.notices.isEmpty());
    // WebVTT output has a WEBVTT header, LF line ends, '.' before the milliseconds and no cue
    // numbers. SRT output has numbered cues, CRLF line ends and ','.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("字幕"))),
             QByteArray(
                 "WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n你好\n\n00:00:03.000 --> 00:00:04.250\n再见\n\n"));
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n你好\r\n\r\n"
                        "2\r\n00:00:03,000 --> 00:00:04,250\r\n再见\r\n\r\n"));
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A text holding a recognised draft: the cues end at each sentence and are timed by the draft's
// own characters, not by the paragraph's one mark; the same text without times goes by its mark.
void SubtitlesCommandsTest::aDraftIsCutByItsWordsTimes() {
    QTemporaryDir dir;
    Host host;
    // In this text, index 10 is 你, 11 is 好, 12 is the first 。, 13 is 再, 14 is 见 and 15 is the last
    // 。; the mark takes indexes 0 to 9.
    const QString text = QStringLiteral("-00:00:01-你好。再见。");
    host.memo.setPlainText(text);
    host.player.setDuration(4.25);
    // There is one entry per UTF-16 unit of the text. The mark and both full stops keep the
    // default untimed value.
    std::vector<CharTime> times(size_t(text.size()));
    // The times are in centiseconds: 你 at 100 is 00:00:01,000, and 再 at 200 is 00:00:02,000, which
    // is where the first sentence's cue ends.
    const QList<QPair<int, Centis>> spoken{{10, 100}, {11, 130}, {13, 200}, {14, 240}};
    for (const auto& [at, centis] : spoken)
        times[size_t(at)] = CharTime::draft(centis);
    // The draft only views times. times must outlive it, and the lambda below returns the draft's
    // address, so both must outlive the export.
    const TextTimes draft{std::span<const CharTime>(times)};
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("草稿.srt")), SubtitleFormat::Srt};
    // The last two fields give the dialog-folder settings path and a source for the draft.
    // Host::commands() passes neither, so the export at 530 goes by the mark alone.
    SubtitleCommands commands(SubtitleControls{
        &host.memo, &host.player, [&](const QString& t) { host.notices << t; },
        [&](const QString&) { return host.answer; }, dialogFolderSettingsPath(), [&] { return &draft; }});
    commands.exportSubtitles();
    QVERIFY(host.notices.isEmpty());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("草稿.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n你好。\r\n\r\n"
                        "2\r\n00:00:02,000 --> 00:00:03,000\r\n再见。\r\n\r\n"));
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("标记.srt")), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    // Without the draft, the whole paragraph becomes one cue, from its mark to the recording's
    // 4.25 s.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("标记.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:04,250\r\n你好。再见。\r\n\r\n"));
}

void SubtitlesCommandsTest::marksPastTheEndAreToldAfterTheExport() {
    QTemporaryDir dir;
    Host host;
    // There are four marks. 3 and 9 lie past the 2.5 s length, and the trailing 20 has no text
    // after it, so it is not among the two counted.
    host.memo.setPlainText(QStringLiteral("-00:00:01-你好-00:00:03-太晚-00:00:09-更晚-00:00:20-"));
    host.player.setDuration(2.5);
    host.answer = ChosenSubtitleFile{dir.filePath(QStringLiteral("会议.srt")), SubtitleFormat::Srt};
    host.commands().exportSubtitles();
    QCOMPARE(host.notices, QStringList{QStringLiteral("有 2 个时间标记超出录音长度，未导出。")});
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:02,500\r\n你好\r\n\r\n"));
}

void SubtitlesCommandsTest::whatStandsAtTheNameIsReplacedItself_data() {
    QTest::addColumn<QString>("standing"); // what stands at the chosen name
    QTest::newRow("a link to another's file") << "link";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a file of mode 0640") << "file";
}

// The export must replace whatever stands at the name, never write through it. A linked target
// stays unchanged, a dangling link's target is not created, and a replaced 0640 file keeps its
// mode.
void SubtitlesCommandsTest::whatStandsAtTheNameIsReplacedItself() {
    QFETCH(QString, standing);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("共享 目录/会议.srt"));
    const QString target = dir.filePath(QStringLiteral("私人/机密.txt"));
    const QString missing = dir.filePath(QStringLiteral("私人/新的.txt"));
    writeFile(target, "机密");
    // A second file is put in the folder, so the final listing shows that only the export's own
    // name was added.
    writeFile(dir.filePath(QStringLiteral("共享 目录/其他.txt")), "其他");
    if (standing == QStringLiteral("link")) {
        QVERIFY(QFile::link(target, name));
    } else if (standing == QStringLiteral("dangling")) {
        QVERIFY(QFile::link(missing, name));
    } else {
        writeFile(name, "旧的字幕");
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    }
    Host host;
    host.memo.setPlainText(kMarkedText);
    host.player.setDuration(4);
    host.answer = ChosenSubtitleFile{name, SubtitleFormat::Srt};
    host.commands().exportSubtitles();

    QVERIFY(host.notices.isEmpty());
    const QFileInfo written(name);
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QCOMPARE(contentOf(name), QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n你好\r\n\r\n"
                                         "2\r\n00:00:03,000 --> 00:00:04,000\r\n再见\r\n\r\n"));
    QCOMPARE(contentOf(target), QByteArray("机密"));
    QVERIFY(!QFileInfo::exists(missing));
    struct stat mode {};
    QCOMPARE(::stat(QFile::encodeName(name).constData(), &mode), 0);
    // Only a replaced plain file has a mode to keep. The links have no mode expectation.
    if (standing == QStringLiteral("file"))
        QCOMPARE(mode.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("共享 目录")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("会议.srt"), QStringLiteral("其他.txt")}));
}

// The answer is left empty, so the chooser cancels after one suggestion. The recording's path is
// only set, not created, so the folder must still be empty afterwards.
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
    // A plain file named "plain" means "plain/x.srt" has no folder to go in, so the first write
    // fails.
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
    // Each failed export adds exactly one kFailed notice.
    QCOMPARE(host.notices, (QStringList{kFailed, kFailed}));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.srt"))).isDir());
    // Neither failed write touches an unrelated file in the same folder.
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
    // With no chooser given ({}), the export opens a real QFileDialog, which onDialog then drives.
    SubtitleCommands commands(SubtitleControls{&memo, &player, [&](const QString& t) { notices << t; }, {}});
    window.show();

    QString title, name, folder;
    QStringList filters;
    QString nameAfterSwitch;
    // The action is registered before exportSubtitles, because that call does not return until the
    // dialog closes.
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
        // One step down moves the filter from SRT to the second one, WebVTT. The dialog then
        // rewrites the typed name's suffix, so 会议.srt becomes 会议.vtt.
        QTest::keyClick(types, Qt::Key_Down);
        nameAfterSwitch = field->text();
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept: the suffix, the checks
    });
    commands.exportSubtitles();

    QCOMPARE(title, QStringLiteral("导出字幕"));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("SRT 字幕 (*.srt)"), QStringLiteral("WebVTT 字幕 (*.vtt)")}));
    // The dialog opens in the recording's folder, and the 5 s length ends the last cue at
    // 00:00:05.000.
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QCOMPARE(name, QStringLiteral("会议.srt"));
    QCOMPARE(nameAfterSwitch, QStringLiteral("会议.vtt"));
    QVERIFY(notices.isEmpty());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.vtt"))),
             QByteArray(
                 "WEBVTT\n\n00:00:01.000 --> 00:00:03.000\n你好\n\n00:00:03.000 --> 00:00:05.000\n再见\n\n"));
}

void SubtitlesCommandsTest::realDialogAsksBeforeReplacingALink() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("私人/机密.srt"));
    writeFile(target, "机密");
    // The suggested name 会议.srt is made a link to a private file, so the dialog finds something
    // already at that name.
    QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("会议.srt"))));
    QWidget window;
    QPlainTextEdit memo(&window);
    memo.setPlainText(kMarkedText);
    FakePlayer player;
    player.setUrlDirectly(dir.filePath(QStringLiteral("会议.mp3")));
    player.setDuration(5);
    QStringList notices;
    SubtitleCommands commands(SubtitleControls{&memo,
                                               &player,
                                               [&](const QString& t) { notices << t; },
                                               {},
                                               dir.filePath(QStringLiteral("folders.ini"))});
    window.show();

    // The watcher answers Yes to the replace question. It is created before the export, so it is
    // already watching when the question appears.
    MessageBoxWatcher watcher(QMessageBox::Yes);
    onDialog([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    commands.exportSubtitles();

    // Qt's own question, about the name that is then written.
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY2(watcher.seen.first().text.contains(QStringLiteral("会议.srt")),
             qPrintable(watcher.seen.first().text));
    QCOMPARE(watcher.seen.first().buttons, (QStringList{"Yes", "No"}));
    QVERIFY(notices.isEmpty());
    // After Yes, the link itself is replaced by a regular file, and the linked file is left as it
    // was.
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("会议.srt"))).isSymLink());
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("会议.srt"))),
             QByteArray("1\r\n00:00:01,000 --> 00:00:03,000\r\n你好\r\n\r\n"
                        "2\r\n00:00:03,000 --> 00:00:05,000\r\n再见\r\n\r\n"));
    QCOMPARE(contentOf(target), QByteArray("机密"));
}

void SubtitlesCommandsTest::realDialogWithoutRecordingOpensInTheLastFolder() {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("config/folders.ini"));
    const QString last = dir.filePath(QStringLiteral("上次 的目录"));
    QVERIFY(QDir().mkpath(last));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("另一个"))));
    // With no recording there is no suggestion, so the dialog must open in the folder stored under
    // dialogs/lastFolder. That folder's name contains a space.
    QSettings(settings, QSettings::IniFormat).setValue(QStringLiteral("dialogs/lastFolder"), last);
    QWidget window;
    QPlainTextEdit memo(&window);
    memo.setPlainText(kMarkedText);
    FakePlayer player;
    QStringList notices;
    SubtitleCommands commands(
        SubtitleControls{&memo, &player, [&](const QString& t) { notices << t; }, {}, settings});
    window.show();

    QString folder;
    // This starts true, so the check below fails if the action never ran.
    bool placesShown = true;
    onDialog([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        auto* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar"));
        placesShown = places && places->isVisible();
        // Saved elsewhere: that folder is the last used one for every file dialog.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QDir(dir.path()).filePath(QStringLiteral("另一个/字幕.srt")));
        static_cast<QDialog*>(dialog)->accept();
    });
    commands.exportSubtitles();

    QCOMPARE(folder, QDir(last).absolutePath());
    QVERIFY(!placesShown);
    QVERIFY(notices.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("另一个/字幕.srt"))).isFile());
    // Saving to 另一个 makes that folder the stored last folder in the same settings file.
    QCOMPARE(lastDialogFolder(settings), QDir(dir.path()).filePath(QStringLiteral("另一个")));
}

void SubtitlesCommandsTest::theWindowsMenuItemExports() {
    QTemporaryDir dir;
    // A settings file with a single placeholder section is enough for the window to start.
    writeFile(dir.filePath(QStringLiteral("prog/Time.ini")), "[x]\r\n");
    auto player = std::make_unique<FakePlayer>();
    FakePlayer& fake = *player;
    TMainForm1 form(std::move(player), dir.filePath(QStringLiteral("prog/tavrilo")));
    form.closeWithoutAsking();
    form.show();
    auto* item = form.findChild<QAction*>(QStringLiteral("ExportSubtitlesItem"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral(" 导出字幕 "));
    const QList<QAction*> items = form.findChild<QMenu*>(QStringLiteral("N21"))->actions();
    // The export item sits directly after UnsavedTextsItem in the N21 menu.
    QCOMPARE(items.value(items.indexOf(item) - 1)->objectName(), QStringLiteral("UnsavedTextsItem"));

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
    // The count stays at 1, so the successful export shows no message box.
    QCOMPARE(watcher.seen.size(), 1);
    // Accepting the suggestion writes 访谈.srt beside the recording.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("访谈.srt"))),
             QByteArray("1\r\n00:00:02,000 --> 00:00:07,000\r\n第一句\r\n\r\n"));
}

QTEST_MAIN(SubtitlesCommandsTest)
#include "subtitles_commands_test.moc"
