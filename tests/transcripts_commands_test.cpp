// The transcripts commands over real files in temporary folders: opening a recording, saving,
// the list refresh and loading, with a fake player, a fixed clock and a chooser in place of the
// file dialogs.
#include "playback/player_for_transcripts.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"
#include "transcripts/transcript_file.h"
#include "transcripts/transcript_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>

namespace {

const QString kLoaded = QStringLiteral(
    "加载音视频文件成功！点击保存文稿按钮后，可以通过按快捷键空格（回车）进行播放与暂停边听边整理了。");
const QString kLoadFailed = QStringLiteral("加载音视频文件失败！");
// The save's failure notice for the transcript folder and the reason given.
QString saveFailed(const QString& folder, const QString& reason) {
    return QStringLiteral("保存失败：无法在文件夹“%1”中写入文稿（%2）。可用 打开 → 另存为 保存到其他位置。")
        .arg(folder, reason);
}
const QString kNoRecording = QStringLiteral("请先加载音视频文件，再保存文稿。");

QStringList entriesOf(const QListWidget* list) {
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

// A player whose named call fails.
class FailingPlayer : public FakePlayer {
public:
    QString failOn; // "url" or "stop"

    void setUrl(const QString& path) override {
        if (failOn == QLatin1String("url"))
            throw std::runtime_error("the player refused the recording");
        FakePlayer::setUrl(path);
    }
    void stop() override {
        if (failOn == QLatin1String("stop"))
            throw std::runtime_error("the player could not stop");
        FakePlayer::stop();
    }
};

// The controls the commands touch, in a window of their own.
struct Host {
    QWidget window;
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    TranscriptList* list = new TranscriptList(&window);
    QLabel* saved = new QLabel(QStringLiteral("保存成功"), &window);
    QTimer clockTimer;
    FailingPlayer player;
    QStringList notices;
    QStringList stored; // what the journal would be told was saved or loaded
    std::function<void()> atNotice;
    QString chosen;
    QList<OpenDialog> dialogsShown;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7));
    std::unique_ptr<TranscriptCommands> commands;

    Host() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(list);
        layout->addWidget(saved);
        saved->hide();
        clockTimer.setInterval(1000);
        TranscriptControls controls(memo, list, saved, &clockTimer, recordingPlayerOf(&player),
                                    [this](const QString& text) {
                                        notices << text;
                                        if (atNotice)
                                            atNotice();
                                    });
        controls.chooseFile = [this](OpenDialog which) {
            dialogsShown << which;
            return chosen;
        };
        controls.now = [this] { return now; };
        controls.pathRules = PathRules::posix();
        controls.stored = [this](const QString& path) { stored << path; };
        controls.openingWait = 300; // a player that never answers is given up on soon
        commands = std::make_unique<TranscriptCommands>(std::move(controls));
    }
};

} // namespace

class TranscriptsCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Host> m_host;

    QString recording() const { return m_dir->filePath("录音/会议 一.mp3"); }
    QString folder() const { return m_dir->filePath("录音/会议 一"); }
    QString inFolder(const QString& name) const { return folder() + "/" + name; }

    void openRecording(const QString& path) {
        m_host->chosen = path;
        m_host->commands->openRecording();
    }
    void focusTheList() {
        m_host->list->setFocus();
        QTRY_VERIFY(m_host->list->hasFocus());
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        writeFile(recording(), "RIFF");
        m_host = std::make_unique<Host>();
        m_host->window.show();
        m_host->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_host->window));
    }
    void cleanup() {
        m_host.reset();
        m_dir.reset();
    }

    // ---- Opening a recording

    void openingSetsTheRecordingThenMakesItsFolder() {
        m_host->memo->setPlainText("上一段录音的文稿");
        focusTheList();
        bool folderExistedAtNotice = true;
        QStringList callsAtNotice;
        bool timerOnAtNotice = false;
        m_host->atNotice = [&] {
            folderExistedAtNotice = QFileInfo::exists(folder());
            callsAtNotice = m_host->player.calls;
            timerOnAtNotice = m_host->clockTimer.isActive();
        };
        openRecording(recording());

        QCOMPARE(m_host->dialogsShown, QList<OpenDialog>{OpenDialog::Media});
        QCOMPARE(m_host->notices, QStringList{kLoaded});
        // URL set and stopped at once, the clock on, the notice before the folder work.
        QCOMPARE(callsAtNotice, (QStringList{"url " + recording(), "stop"}));
        QVERIFY(timerOnAtNotice);
        QVERIFY(!folderExistedAtNotice);
        QVERIFY(QFileInfo(folder()).isDir());
        QCOMPARE(m_host->player.url(), recording());
        // An empty folder: nothing listed, nothing selected, the text kept.
        QCOMPARE(m_host->list->count(), 0);
        QCOMPARE(m_host->memo->toPlainText(), QString("上一段录音的文稿"));
        QVERIFY(m_host->memo->hasFocus());
    }

    void openingMakesMissingParents() {
        const QString deep = m_dir->filePath("新/目录/talk.wav");
        writeFile(deep, "RIFF");
        openRecording(deep);
        QCOMPARE(m_host->notices, QStringList{kLoaded});
        QVERIFY(QFileInfo(m_dir->filePath("新/目录/talk")).isDir());
    }

    void openingListsNewestFirstAndLoadsTheTop() {
        writeFile(inFolder("20240101090000.txt"), toGb18030("最早"));
        writeFile(inFolder("20240305143007.txt"), toGb18030("最新\r\n第二行"));
        writeFile(inFolder("20240201120000.TXT"), toGb18030("中间"));
        writeFile(inFolder("notes.md"), "not a transcript");
        QVERIFY(QDir().mkpath(inFolder("x.txt"))); // a directory is passed over
        writeFile(inFolder("x.txt/20991231235959.txt"), "inside the directory");
        QSignalSpy chosen(m_host->list, &TranscriptList::chosen);
        openRecording(recording());
        QCOMPARE(entriesOf(m_host->list),
                 (QStringList{"20240305143007.txt", "20240201120000.TXT", "20240101090000.txt"}));
        QCOMPARE(m_host->list->currentRow(), 0);
        QVERIFY(m_host->list->item(0)->isSelected());
        QCOMPARE(chosen.count(), 0); // the program's selection is no click
        QCOMPARE(m_host->memo->toPlainText(), QString("最新\n第二行"));
        QCOMPARE(m_host->memo->textCursor().position(), 0);
    }

    void cancelledOpenChangesNothing() {
        m_host->memo->setPlainText("文稿");
        focusTheList();
        openRecording(QString());
        QCOMPARE(m_host->player.calls, QStringList());
        QVERIFY(m_host->notices.isEmpty());
        QVERIFY(!m_host->clockTimer.isActive());
        QVERIFY(m_host->memo->hasFocus());
        QCOMPARE(m_host->memo->toPlainText(), QString("文稿"));
    }

    void playerFailureEndsInTheFailureNotice_data() {
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QString>("urlAfter");
        QTest::newRow("setting the URL") << "url" << QString();
        QTest::newRow("stopping") << "stop"
                                  << "chosen";
    }
    void playerFailureEndsInTheFailureNotice() {
        QFETCH(QString, failOn);
        QFETCH(QString, urlAfter);
        m_host->player.failOn = failOn;
        focusTheList();
        openRecording(recording());
        QCOMPARE(m_host->notices, QStringList{kLoadFailed});
        // What was done before the failure stays done; nothing after it runs.
        QCOMPARE(m_host->player.url(), urlAfter == "chosen" ? recording() : QString());
        QVERIFY(!m_host->clockTimer.isActive());
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(m_host->memo->hasFocus());
    }

    void openingWaitsForThePlayersAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("loaded") << int(FakePlayer::Answer::Loaded) << true;
        QTest::newRow("refused") << int(FakePlayer::Answer::Failed) << false;
        QTest::newRow("no answer in time") << int(FakePlayer::Answer::Never) << false;
    }
    void openingWaitsForThePlayersAnswer() {
        // The success is said only once the player has the recording; a refusal or silence gives
        // the failure and no folder. The window goes on answering meanwhile.
        QFETCH(int, answer);
        QFETCH(bool, opened);
        m_host->player.answer = FakePlayer::Answer(answer);
        m_host->memo->setPlainText("上一段录音的文稿");
        int ticks = 0;
        QTimer ticking;
        QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(0);
        int ticksAtNotice = -1;
        m_host->atNotice = [&] { ticksAtNotice = ticks; };
        QCOMPARE(m_host->commands->openRecordingFile(recording(), true), opened);
        QVERIFY(ticksAtNotice > 0);
        QCOMPARE(m_host->notices, QStringList{opened ? kLoaded : kLoadFailed});
        QCOMPARE(QFileInfo(folder()).isDir(), opened);
        QCOMPARE(m_host->player.url(), recording());
        QCOMPARE(m_host->memo->toPlainText(), QString("上一段录音的文稿"));
    }

    void openingWithoutNoticesTellsTheCaller() {
        // The journal's recovery reopens a recording this way and says the outcome itself.
        m_host->player.answer = FakePlayer::Answer::Failed;
        QVERIFY(!m_host->commands->openRecordingFile(recording(), false));
        QVERIFY(!QFileInfo::exists(folder()));
        m_host->player.answer = FakePlayer::Answer::Loaded;
        QVERIFY(m_host->commands->openRecordingFile(recording(), false));
        QVERIFY(QFileInfo(folder()).isDir());
        QCOMPARE(m_host->notices, QStringList());
    }

    void aRecordingOpenedWhileAnotherIsAwaitedTellsItsOwnOutcome_data() {
        QTest::addColumn<bool>("secondLoads");
        QTest::newRow("the second loads") << true;
        QTest::newRow("the second is refused") << false;
    }
    void aRecordingOpenedWhileAnotherIsAwaitedTellsItsOwnOutcome() {
        QFETCH(bool, secondLoads);
        const QString other = m_dir->filePath("录音/会议 二.mp3");
        writeFile(other, "RIFF");
        m_host->player.answer = FakePlayer::Answer::Never;
        bool secondOpened = !secondLoads;
        QTimer::singleShot(20, [&] {
            m_host->player.answer = secondLoads ? FakePlayer::Answer::Loaded : FakePlayer::Answer::Failed;
            secondOpened = m_host->commands->openRecordingFile(other, true);
        });
        QVERIFY(!m_host->commands->openRecordingFile(recording(), true));
        QCOMPARE(secondOpened, secondLoads);
        QCOMPARE(m_host->notices, QStringList{secondLoads ? kLoaded : kLoadFailed});
        QCOMPARE(m_host->player.url(), other);
        QVERIFY(!QFileInfo::exists(folder()));
        QCOMPARE(QFileInfo(m_dir->filePath("录音/会议 二")).isDir(), secondLoads);
    }

    void recordingWithoutExtension() {
        const QString bare = m_dir->filePath("录音/talk");
        writeFile(bare, "RIFF");
        m_host->memo->setPlainText("要保存的文稿");
        openRecording(bare);
        // The folder would be the recording itself: none is made, the success notice shows.
        QCOMPARE(m_host->notices, QStringList{kLoaded});
        QVERIFY(QFileInfo(bare).isFile());
        QCOMPARE(m_host->list->count(), 0);
        for (int save = 0; save < 2; ++save) {
            m_host->now = m_host->now.addSecs(1);
            m_host->commands->save();
        }
        QCOMPARE(m_host->notices, (QStringList{kLoaded, saveFailed(bare, "该路径不是文件夹"),
                                               saveFailed(bare, "该路径不是文件夹")}));
        QCOMPARE(m_host->memo->toPlainText(), QString("要保存的文稿"));
        QVERIFY(!m_host->saved->isVisible());
        QCOMPARE(QDir(m_dir->filePath("录音")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"talk", "会议 一.mp3"}));
    }

    // ---- Saving

    void saveWritesTheStampedFileAndLeavesTheTextAreaAlone() {
        openRecording(recording());
        QString text;
        for (int line = 0; line < 300; ++line)
            text += QString("第%1行，说话人甲：好的。\n").arg(line);
        text += "最后一行没有换行";
        m_host->memo->setPlainText(text);
        QTextCursor cursor = m_host->memo->textCursor();
        cursor.setPosition(1200);
        cursor.setPosition(1210, QTextCursor::KeepAnchor);
        m_host->memo->setTextCursor(cursor);
        QScrollBar* scroll = m_host->memo->verticalScrollBar();
        QVERIFY(scroll->maximum() > 100);
        scroll->setValue(scroll->maximum() / 2);
        const int scrolledTo = scroll->value();
        QSignalSpy changes(m_host->memo->document(), &QTextDocument::contentsChange);
        focusTheList();

        m_host->commands->save();

        const QString path = inFolder("20240305143007.txt");
        QByteArray expected = toGb18030(text);
        expected.replace("\n", "\r\n");
        QCOMPARE(contentOf(path), expected);
        QCOMPARE(m_host->notices, QStringList{kLoaded});
        QVERIFY(m_host->saved->isVisible());
        QCOMPARE(m_host->saved->text(), QString("保存成功！"));
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240305143007.txt"});
        QCOMPARE(m_host->list->currentRow(), 0);
        // The file just written is loaded and equals the text: nothing in the text area moves.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_host->memo->textCursor().anchor(), 1200);
        QCOMPARE(m_host->memo->textCursor().position(), 1210);
        QCOMPARE(scroll->value(), scrolledTo);
        QVERIFY(m_host->memo->hasFocus());
    }

    void twoSavesInOneSecondKeepBoth() {
        // The clock reads the same second twice: the second save takes the next second's name.
        openRecording(recording());
        m_host->memo->setPlainText("第一次");
        m_host->commands->save();
        m_host->memo->setPlainText("第二次");
        m_host->commands->save();
        QCOMPARE(entriesOf(m_host->list), (QStringList{"20240305143008.txt", "20240305143007.txt"}));
        QCOMPARE(contentOf(inFolder("20240305143007.txt")), toGb18030("第一次"));
        QCOMPARE(contentOf(inFolder("20240305143008.txt")), toGb18030("第二次"));
        // The refresh loads the file written, and the journal hears of that one.
        QCOMPARE(m_host->list->currentRow(), 0);
        QCOMPARE(m_host->memo->toPlainText(), QString("第二次"));
        QCOMPARE(m_host->stored,
                 (QStringList{inFolder("20240305143007.txt"), inFolder("20240305143007.txt"),
                              inFolder("20240305143008.txt"), inFolder("20240305143008.txt")}));
    }

    void aPlantedLinkAtTheNextNameIsPassedOver_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("dangling") << true;
        QTest::newRow("to an existing file") << false;
    }
    void aPlantedLinkAtTheNextNameIsPassedOver() {
        // In a folder others can write to, a link named as the next save: neither its target is
        // made or changed, nor the link; the save goes to the next free name.
        QFETCH(bool, dangling);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("private.txt");
        if (!dangling)
            writeFile(target, "the typist's own");
        openRecording(recording());
        QVERIFY(QFile::link(target, inFolder("20240305143007.txt")));
        m_host->memo->setPlainText("保存的文稿");
        m_host->commands->save();
        QCOMPARE(contentOf(inFolder("20240305143008.txt")), toGb18030("保存的文稿"));
        QVERIFY(QFileInfo(inFolder("20240305143007.txt")).isSymLink());
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(contentOf(target), QByteArray("the typist's own"));
        // The link is not listed, so the refresh loads the save, not the link's target.
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240305143008.txt"});
        QCOMPARE(m_host->memo->toPlainText(), QString("保存的文稿"));
        QCOMPARE(m_host->notices, QStringList{kLoaded});
    }

    void aLinkNamedAsTheNewestTranscriptIsNeitherListedNorLoaded() {
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("private.txt"), toGb18030("私人文件"));
        writeFile(inFolder("20240101000000.txt"), toGb18030("真正的文稿"));
        QVERIFY(QFile::link(elsewhere.filePath("private.txt"), inFolder("99991231235959.txt")));
        openRecording(recording());
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240101000000.txt"});
        QCOMPARE(m_host->memo->toPlainText(), QString("真正的文稿"));
    }

    void savesListNewestFirst() {
        openRecording(recording());
        for (const char* text : {"一", "二", "三"}) {
            m_host->memo->setPlainText(QString::fromUtf8(text));
            m_host->commands->save();
            m_host->now = m_host->now.addSecs(59);
        }
        QCOMPARE(entriesOf(m_host->list),
                 (QStringList{"20240305143205.txt", "20240305143106.txt", "20240305143007.txt"}));
        QCOMPARE(m_host->memo->toPlainText(), QString("三"));
    }

    void theRefreshRemovesLeftoversOfInterruptedSaves() {
        openRecording(recording());
        // A save cut off a while ago, and one under way in another window right now.
        for (const auto& [name, age] :
             {std::pair{"20240305142000.txt.QwErTy", 600}, {"20240305143007.txt.AsDfGh", 5}}) {
            writeFile(inFolder(name), "partial");
            QFile file(inFolder(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(m_host->now.addSecs(-age), QFileDevice::FileModificationTime));
        }
        m_host->memo->setPlainText("文稿");
        m_host->commands->save();
        QVERIFY(!QFileInfo::exists(inFolder("20240305142000.txt.QwErTy")));
        QVERIFY(QFileInfo::exists(inFolder("20240305143007.txt.AsDfGh")));
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240305143007.txt"});
    }

    void lineBreaksLoadAsCrLfAndSaveBackSo_data() {
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("LF only") << toGb18030("甲\n乙\n\n丙");
        QTest::newRow("CR only") << toGb18030("甲\r乙\r\r丙");
        QTest::newRow("CR LF") << toGb18030("甲\r\n乙\r\n\r\n丙");
    }
    void lineBreaksLoadAsCrLfAndSaveBackSo() {
        QFETCH(QByteArray, onDisk);
        writeFile(inFolder("20240101000000.txt"), onDisk);
        openRecording(recording());
        QCOMPARE(m_host->memo->toPlainText(), QString("甲\n乙\n\n丙"));
        m_host->commands->save();
        QCOMPARE(contentOf(inFolder("20240305143007.txt")), toGb18030("甲\r\n乙\r\n\r\n丙"));
    }

    void emptyTextSavesZeroBytesAndLoadsBack() {
        openRecording(recording());
        m_host->memo->clear();
        m_host->commands->save();
        QCOMPARE(QFileInfo(inFolder("20240305143007.txt")).size(), 0);
        QCOMPARE(QFileInfo(inFolder("20240305143007.txt")).isFile(), true);
        // Loading the empty transcript over a text empties the text area.
        m_host->memo->setPlainText("别的文字");
        m_host->commands->LoadTranscriptText(inFolder("20240305143007.txt"));
        QCOMPARE(m_host->memo->toPlainText(), QString());
    }

    void typedLineSeparatorsAreSavedAsLineBreaks() {
        openRecording(recording());
        m_host->memo->setPlainText("甲");
        m_host->memo->moveCursor(QTextCursor::End);
        m_host->memo->insertPlainText(QString(QChar(QChar::LineSeparator)) + "乙");
        m_host->commands->save();
        QCOMPARE(contentOf(inFolder("20240305143007.txt")), toGb18030("甲\r\n乙"));
    }

    void folderReplacedByAFileFailsWithoutHarm() {
        openRecording(recording());
        QVERIFY(QDir(folder()).removeRecursively());
        writeFile(folder(), "a plain file where the folder was");
        m_host->memo->setPlainText("未保存的文稿");
        m_host->commands->save();
        QCOMPARE(m_host->notices, (QStringList{kLoaded, saveFailed(folder(), "该路径不是文件夹")}));
        QCOMPARE(contentOf(folder()), QByteArray("a plain file where the folder was"));
        QCOMPARE(m_host->memo->toPlainText(), QString("未保存的文稿"));
        QVERIFY(!m_host->saved->isVisible());
        QCOMPARE(m_host->list->count(), 0);
        QVERIFY(m_host->memo->hasFocus());
    }

    void failedSaveRebuildsTheListButLoadsNothing() {
        writeFile(inFolder("20240101000000.txt"), toGb18030("旧文稿"));
        openRecording(recording());
        QCOMPARE(m_host->memo->toPlainText(), QString("旧文稿"));
        const QString unsaved = QString("新写的，还没保存").repeated(1000);
        m_host->memo->setPlainText(unsaved);
        // A file-size limit fails the write part of the way, as a full disk would (root included).
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        m_host->commands->save();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(m_host->notices, (QStringList{kLoaded, saveFailed(folder(), "文件过大")}));
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240101000000.txt"});
        QCOMPARE(m_host->list->currentRow(), 0);
        QCOMPARE(m_host->memo->toPlainText(), unsaved);
        QCOMPARE(contentOf(inFolder("20240101000000.txt")), toGb18030("旧文稿"));
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"20240101000000.txt"});
    }

    void aSaveIntoAMissingFolderSaysWhyAndWhere() {
        openRecording(recording());
        QVERIFY(QDir(folder()).removeRecursively());
        m_host->memo->setPlainText("未保存的文稿");
        m_host->commands->save();
        QCOMPARE(m_host->notices, (QStringList{kLoaded, saveFailed(folder(), "文件夹不存在")}));
        QCOMPARE(m_host->memo->toPlainText(), QString("未保存的文稿"));
    }

    void saveWithoutRecordingIsRefused() {
        m_host->memo->setPlainText("没有录音的文稿");
        const QString name = transcriptFileName(m_host->now);
        m_host->commands->save();
        QCOMPARE(m_host->notices, QStringList{kNoRecording});
        QCOMPARE(m_host->memo->toPlainText(), QString("没有录音的文稿"));
        QVERIFY(!m_host->saved->isVisible());
        QVERIFY(!QFileInfo::exists("/" + name));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(name)));
        QCOMPARE(m_host->list->count(), 0);
        QVERIFY(m_host->memo->hasFocus());
    }

    void saveAsWritesATranscriptWhereTheTypistSays_data() {
        QTest::addColumn<bool>("withRecording");
        QTest::newRow("no recording loaded") << false;
        QTest::newRow("a recording loaded") << true;
    }
    void saveAsWritesATranscriptWhereTheTypistSays() {
        QFETCH(bool, withRecording);
        if (withRecording)
            openRecording(recording());
        m_host->notices.clear();
        const QString before = entriesOf(m_host->list).join('|');
        m_host->memo->setPlainText("第一行\n第二行 € abc");
        focusTheList();
        m_host->chosen = m_dir->filePath("别处/副本.txt");
        QVERIFY(QDir().mkpath(m_dir->filePath("别处")));
        writeFile(m_host->chosen, "an older copy, replaced whole");
        m_host->dialogsShown.clear();
        m_host->commands->saveAs();
        QCOMPARE(m_host->dialogsShown, QList<OpenDialog>{OpenDialog::SaveAs});
        QCOMPARE(contentOf(m_host->chosen), toGb18030("第一行\r\n第二行 € abc"));
        QCOMPARE(m_host->notices, QStringList{"另存成功！"});
        // The text area, the list and the transcript folder stay as they were.
        QCOMPARE(m_host->memo->toPlainText(), QString("第一行\n第二行 € abc"));
        QCOMPARE(entriesOf(m_host->list).join('|'), before);
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 0);
        QVERIFY(m_host->memo->hasFocus());
        // No leftover beside the file.
        QCOMPARE(QDir(m_dir->filePath("别处")).entryList(QDir::Files), QStringList{"副本.txt"});
    }

    void saveAsThatCannotWriteChangesNothing_data() {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("under a plain file") << "plain/copy.txt";
    }
    void saveAsThatCannotWriteChangesNothing() {
        QFETCH(QString, chosen);
        QVERIFY(QDir().mkpath(m_dir->filePath("folder")));
        writeFile(m_dir->filePath("plain"), "a plain file");
        m_host->memo->setPlainText("要另存的文稿");
        m_host->chosen = m_dir->filePath(chosen);
        m_host->commands->saveAs();
        QCOMPARE(m_host->notices, QStringList{"另存失败，请换一个文件夹或文件名再试。"});
        QCOMPARE(m_host->memo->toPlainText(), QString("要另存的文稿"));
        QVERIFY(QFileInfo(m_dir->filePath("folder")).isDir());
        QCOMPARE(contentOf(m_dir->filePath("plain")), QByteArray("a plain file"));
    }

    void cancelledSaveAsWritesNothing() {
        m_host->memo->setPlainText("文稿");
        m_host->chosen.clear();
        focusTheList();
        m_host->commands->saveAs();
        QVERIFY(m_host->notices.isEmpty());
        QVERIFY(m_host->memo->hasFocus());
    }

    void aNameAfterTheStampsStaysOnTop() {
        // Such a file is the one every refresh loads, the one after a save included.
        writeFile(inFolder("说明.txt"), toGb18030("说明文字"));
        openRecording(recording());
        QCOMPARE(m_host->memo->toPlainText(), QString("说明文字"));
        m_host->memo->setPlainText("我的文稿");
        m_host->commands->save();
        QCOMPARE(entriesOf(m_host->list), (QStringList{"说明.txt", "20240305143007.txt"}));
        QCOMPARE(contentOf(inFolder("20240305143007.txt")), toGb18030("我的文稿"));
        QCOMPARE(m_host->memo->toPlainText(), QString("说明文字"));
    }

    void saveAfterLoadingAnotherFileGoesIntoTheRecordingsFolder() {
        openRecording(recording());
        writeFile(m_dir->filePath("别处/稿子.txt"), toGb18030("别处的稿子"));
        m_host->chosen = m_dir->filePath("别处/稿子.txt");
        m_host->commands->loadChosenFile();
        m_host->commands->save();
        QCOMPARE(contentOf(inFolder("20240305143007.txt")), toGb18030("别处的稿子"));
        QCOMPARE(QDir(m_dir->filePath("别处")).entryList(QDir::Files), QStringList{"稿子.txt"});
    }

    // ---- Loading

    void loadingTheSelectedEntry() {
        writeFile(inFolder("20240101000000.txt"), toGb18030("一月"));
        writeFile(inFolder("20240201000000.txt"), toGb18030("二月"));
        openRecording(recording());
        QCOMPARE(m_host->memo->toPlainText(), QString("二月"));
        m_host->list->setCurrentRow(1);
        m_host->commands->loadSelectedEntry();
        QCOMPARE(m_host->memo->toPlainText(), QString("一月"));
        QCOMPARE(m_host->memo->textCursor().position(), 0);
        QCOMPARE(m_host->memo->verticalScrollBar()->value(), 0);

        // A file removed since the refresh: the failure escapes, the text and the entry stay.
        QVERIFY(QFile::remove(inFolder("20240201000000.txt")));
        m_host->list->setCurrentRow(0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_host->commands->loadSelectedEntry());
        QCOMPARE(m_host->memo->toPlainText(), QString("一月"));
        QCOMPARE(m_host->list->count(), 2);

        m_host->list->setCurrentRow(-1);
        try {
            m_host->commands->loadSelectedEntry();
            QFAIL("no failure without a selected entry");
        } catch (const std::runtime_error& failure) {
            QCOMPARE(QString::fromUtf8(failure.what()), QString("文稿列表中没有选中的文稿。"));
        }
    }

    void loadingReplacesOnlyADifferentText() {
        writeFile(inFolder("a.txt"), toGb18030("相同\r\n"));
        m_host->memo->setPlainText("相同\n");
        QTextCursor cursor = m_host->memo->textCursor();
        cursor.setPosition(1);
        m_host->memo->setTextCursor(cursor);
        QSignalSpy changes(m_host->memo->document(), &QTextDocument::contentsChange);
        m_host->commands->LoadTranscriptText(inFolder("a.txt"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_host->memo->textCursor().position(), 1);

        m_host->memo->setPlainText("相同"); // one line break shorter
        m_host->memo->setTextCursor(cursor);
        m_host->commands->LoadTranscriptText(inFolder("a.txt"));
        QCOMPARE(m_host->memo->toPlainText(), QString("相同\n"));
        QCOMPARE(m_host->memo->textCursor().position(), 0);
    }

    void loadingAChosenFile() {
        openRecording(recording());
        writeFile(inFolder("20240101000000.txt"), "x");
        m_host->commands->refresh();
        const QString other = m_dir->filePath("别处/utf8.txt");
        writeFile(other, "\xEF\xBB\xBF" + QString("带标记的文稿\n第二行").toUtf8());
        m_host->chosen = other;
        focusTheList();
        m_host->commands->loadChosenFile();
        QCOMPARE(m_host->dialogsShown.last(), OpenDialog::Transcript);
        QCOMPARE(m_host->memo->toPlainText(), QString("带标记的文稿\n第二行"));
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240101000000.txt"});
        QCOMPARE(m_host->player.url(), recording());
        QVERIFY(m_host->memo->hasFocus());
    }

    void loadingAChosenFileThatCannotBeRead() {
        m_host->memo->setPlainText("原来的");
        m_host->chosen = m_dir->filePath("没有这个文件.txt");
        focusTheList();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_host->commands->loadChosenFile());
        QCOMPARE(m_host->memo->toPlainText(), QString("原来的"));
        QVERIFY(m_host->list->hasFocus());
    }

    void cancelledLoadMovesOnlyTheFocus() {
        m_host->memo->setPlainText("原来的");
        focusTheList();
        m_host->chosen.clear();
        m_host->commands->loadChosenFile();
        QCOMPARE(m_host->memo->toPlainText(), QString("原来的"));
        QVERIFY(m_host->memo->hasFocus());
    }

    void refreshFollowsTheDiskAndKeepsTheFocus() {
        writeFile(inFolder("20240101000000.txt"), toGb18030("一"));
        openRecording(recording());
        focusTheList();
        // Files come and go behind the list's back; the next refresh shows the folder as it is.
        QVERIFY(QDir().mkpath(inFolder("20240301000000.txt")));
        QVERIFY(QFile::remove(inFolder("20240101000000.txt")));
        writeFile(inFolder("20240201000000.txt"), toGb18030("二"));
        m_host->commands->refresh();
        QCOMPARE(entriesOf(m_host->list), QStringList{"20240201000000.txt"});
        QCOMPARE(m_host->memo->toPlainText(), QString("二"));
        QVERIFY(m_host->list->hasFocus());
        QCOMPARE(m_host->notices, QStringList{kLoaded});
    }
};

QTEST_MAIN(TranscriptsCommandsTest)
#include "transcripts_commands_test.moc"
