// The recognised draft in the window, on the real sherpa-onnx library and the tiny digit model of
// tests/data: the menu item and its dialog, the model folder chosen through the real folder dialog
// and kept in the settings file, the draft put into the text area as one undoable edit, typing
// while the recording is recognised, the progress and 取消, and closing the window part of the way.
#include "playback/player_strip.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_commands.h"
#include "recognition/recognition_dialog.h"
#include "recognition/recognition_job.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/file_dialog_answer.h"
#include "support/message_box_watcher.h"
#include "support/spoken_recording.h"
#include "support/test_files.h"
#include "timing/timing_commands.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QStringList kDigits{"三五七", "一二", "九零八四"};

// The settings' own section, which the recognition's settings never touch.
const QByteArray kTimeSection = "[时间]\r\ncishu=3\r\nqianjin=5\r\n";

} // namespace

class RecognitionWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/识别 窗口-XXXXXX")};
    QString m_digits; // three utterances with pauses between
    QString m_long;   // the same, many times over
    double m_longSeconds = 0;
    QString m_model; // a copy of the tiny model in a folder named in Chinese with a blank
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return path("prog/Time.ini"); }
    QPlainTextEdit* memo() const { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    QString note() const { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }

    // The window with the settings' own section alone and the model folder stored when asked.
    void startWindow(bool withModel, const QString& recording) {
        QByteArray settings = kTimeSection;
        if (withModel)
            settings += toGb18030(QStringLiteral("[识别]\r\nmoxing=%1\r\nxiancheng=1\r\n").arg(m_model));
        writeFile(settingsPath(), settings);
        openWindow(recording);
    }
    void openWindow(const QString& recording) {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), path("prog/tavrilo"));
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_PROGRAM);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_player->setUrlDirectly(recording);
    }
    // The dialog, once its model folder has been read (off the window's thread).
    RecognitionDialog* openDialog() {
        m_form->findChild<QAction*>("RecognitionItem")->trigger();
        RecognitionDialog* dialog = m_form->recognition().dialog();
        if (!QTest::qWaitFor(
                [dialog] { return dialog->folderLine()->text() != QStringLiteral("正在读取模型文件夹…"); }))
            qWarning("The model folder was never read.");
        return dialog;
    }
    // 开始识别, and the wait for its end.
    bool recognise(RecognitionDialog* dialog) {
        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        dialog->startButton()->click();
        const bool ok = m_form->recognition().running() && finished.wait(120000) &&
                        finished.first().at(1).toString().isEmpty();
        if (!ok && !finished.isEmpty())
            qWarning() << finished.first();
        return ok;
    }
    static QString draft(const QStringList& paragraphs) { return paragraphs.join('\n'); }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        m_model = path("数字 模型");
        QVERIFY(QDir().mkpath(m_model));
        for (const QString name : {"model.onnx", "tokens.txt"})
            QVERIFY(
                QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + name, m_model + "/" + name));
        QStringList parts;
        for (qsizetype i = 0; i < kDigits.size(); ++i) {
            const QString spoken = path(QStringLiteral("u%1.wav").arg(i));
            const QString padded = path(QStringLiteral("p%1.wav").arg(i));
            QVERIFY(runTool("espeak-ng", {"-v", "cmn", "-w", spoken, kDigits[i]}));
            QVERIFY(runTool("sox", {spoken, "-c", "1", "-b", "16", padded, "pad", "1.2", "0"}));
            parts << padded;
        }
        m_digits = path("数字 录音.wav");
        QVERIFY(runTool("sox", parts + QStringList{m_digits, "pad", "0", "1"}));
        m_long = path("长录音.flac");
        QVERIFY(runTool("sox", {m_digits, "-r", "16000", m_long, "repeat", "300"}));
        QProcess length;
        length.start("soxi", {"-D", m_long});
        QVERIFY(length.waitForFinished());
        m_longSeconds = length.readAllStandardOutput().trimmed().toDouble();
        QVERIFY(m_longSeconds > 1000);
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    // The menu item opens the dialog; the folder chosen in the folder dialog is shown with what
    // was found in it and kept in the settings' section 识别, as are the threads when recognition
    // starts; the settings' own section stays as it was, byte for byte.
    void theFolderAndThreadsAreKept_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("line");
        QTest::newRow("no tokens.txt")
            << QStringList{"model.onnx"} << "所选文件夹中没有可用的识别模型：缺少 tokens.txt。";
        QTest::newRow("the tiny model")
            << QStringList{"model.onnx", "tokens.txt"} << "找到 NeMo CTC 模型（model.onnx）。";
    }
    void theFolderAndThreadsAreKept() {
        QFETCH(QStringList, files);
        QFETCH(QString, line);
        const QString folder = path(QStringLiteral("选择 %1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : files)
            QFile::copy(m_model + "/" + name, folder + "/" + name);
        startWindow(false, m_digits);
        auto* item = m_form->findChild<QAction*>("RecognitionItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral(" 语音识别草稿 "));
        QVERIFY(m_form->findChild<QMenu*>("N21")->actions().contains(item));
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("语音识别草稿"));
        QTRY_COMPARE(dialog->folderLine()->text(), QStringLiteral("尚未选择模型文件夹。"));
        QVERIFY(!dialog->startButton()->isEnabled());

        chooseInFileDialog(folder);
        dialog->chooseButton()->click();
        QCOMPARE(QFileInfo(dialog->folderEdit()->text()).canonicalFilePath(),
                 QFileInfo(folder).canonicalFilePath());
        // The folder is read off the window's thread.
        QTRY_COMPARE(dialog->folderLine()->text(), line);
        QCOMPARE(dialog->startButton()->isEnabled(), files.contains("tokens.txt"));
        const QByteArray stored = contentOf(settingsPath());
        QVERIFY(stored.startsWith(kTimeSection));
        QVERIFY2(stored.contains(toGb18030(QStringLiteral("\r\nmoxing=%1\r\n").arg(folder))),
                 stored.constData());
        if (!dialog->startButton()->isEnabled())
            return;
        dialog->threadsBox()->setValue(2);
        QVERIFY(recognise(dialog));
        QVERIFY(contentOf(settingsPath()).startsWith(kTimeSection));
        QVERIFY(contentOf(settingsPath()).contains("\r\nxiancheng=2\r\n"));
        // Opened again, the dialog shows what was kept.
        cleanup();
        openWindow(m_digits);
        dialog = openDialog();
        QCOMPARE(QFileInfo(dialog->folderEdit()->text()).canonicalFilePath(),
                 QFileInfo(folder).canonicalFilePath());
        QCOMPARE(dialog->threadsBox()->value(), 2);
    }

    // An empty text area gets the draft alone; otherwise the draft goes in at the caret on lines of
    // its own, and one undo takes it out again.
    void theDraftGoesInAsOneEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("before"); // what stands before the draft and after it
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "" << 0 << ""
                               << "";
        QTest::newRow("inside a line") << "甲乙\n丙" << 1 << "甲\n"
                                       << "\n乙\n丙";
        QTest::newRow("at the end") << "甲乙" << 2 << "甲乙\n"
                                    << "";
        QTest::newRow("on an empty line") << "甲\n\n乙" << 2 << "甲\n"
                                          << "\n乙";
    }
    void theDraftGoesInAsOneEdit() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, before);
        QFETCH(QString, after);
        startWindow(true, m_digits);
        memo()->setPlainText(text);
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(caret);
        memo()->setTextCursor(cursor);
        RecognitionDialog* dialog = openDialog();
        QVERIFY(recognise(dialog));
        const QString result = memo()->toPlainText();
        QVERIFY2(result.startsWith(before) && result.endsWith(after), qPrintable(result));
        const QStringList paragraphs =
            result.mid(before.size(), result.size() - before.size() - after.size()).split('\n');
        QCOMPARE(paragraphs.size(), kDigits.size());
        static const QRegularExpression mark(QStringLiteral("^-\\d\\d:\\d\\d:\\d\\d-(.*)$"));
        for (qsizetype i = 0; i < kDigits.size(); ++i) {
            const auto match = mark.match(paragraphs[i]);
            QVERIFY2(match.hasMatch(), qPrintable(paragraphs[i]));
            QCOMPARE(match.captured(1), kDigits[i]);
        }
        QVERIFY2(QRegularExpression(QStringLiteral("识别完成：3 段，用时 \\d\\d:\\d\\d:\\d\\d"))
                     .match(note())
                     .hasMatch(),
                 qPrintable(note()));
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), text);
    }

    // The draft's words know when they were said: every digit has its time from the recogniser,
    // and playing from a digit of the second paragraph goes to within that utterance.
    void theDraftsWordsKnowTheirTimes() {
        startWindow(true, m_digits);
        RecognitionDialog* dialog = openDialog();
        QVERIFY(recognise(dialog));
        const QString text = memo()->toPlainText();
        QCOMPARE(m_form->timing().times().draftCount(), qsizetype(kDigits.join(QString()).size()));
        static const QRegularExpression mark(QStringLiteral("-(\\d\\d:\\d\\d:\\d\\d)-"));
        QList<double> marks;
        for (auto found = mark.globalMatch(text); found.hasNext();)
            marks << clockSeconds(found.next().captured(1));
        QCOMPARE(marks.size(), kDigits.size());
        const int second = int(text.indexOf(kDigits[1]));
        QVERIFY(m_form->timing().playAt(second + 1));
        QVERIFY2(m_player->currentPosition() >= marks[1] && m_player->currentPosition() < marks[2] + 1,
                 qPrintable(QString::number(m_player->currentPosition())));
    }

    // The text area takes keys while the recording is recognised; the draft goes in where the
    // typing left the caret, and undoing it leaves the typing.
    void typingGoesOnDuringRecognition() {
        startWindow(true, m_digits);
        RecognitionDialog* dialog = openDialog();
        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        dialog->startButton()->click();
        QVERIFY(m_form->recognition().running());
        QVERIFY(dialog->cancelButton()->isVisibleTo(dialog));
        memo()->setFocus();
        QTest::keyClicks(memo(), "abc");
        QCOMPARE(memo()->toPlainText(), QStringLiteral("abc"));
        QVERIFY(finished.wait(120000));
        QVERIFY(memo()->toPlainText().startsWith(QStringLiteral("abc\n-00:00:0")));
        QTest::keyClicks(memo(), "d");
        memo()->undo();
        memo()->undo();
        QCOMPARE(memo()->toPlainText(), QStringLiteral("abc"));
    }

    // The progress of a long recording: the bar at the share done, and the line with the recording
    // time done out of the whole, the time taken and an estimate of what is left at that pace. 取消
    // part of the way puts what was recognised in, and the strip says it was cancelled.
    void progressAndCancelling() {
        startWindow(true, m_long);
        RecognitionDialog* dialog = openDialog();
        const RecognitionJob& job = m_form->recognition().job();
        QSignalSpy progressed(&job, &RecognitionJob::progressed);
        QElapsedTimer clock;
        clock.start();
        dialog->startButton()->click();
        QVERIFY(dialog->progressBar()->isVisibleTo(dialog));
        QTRY_VERIFY_WITH_TIMEOUT(job.paragraphs().size() >= 2 && !progressed.isEmpty() &&
                                     progressed.last().at(0).toDouble() >= 60,
                                 120000);
        QVERIFY(m_form->recognition().running());
        // The dialog shows the last progress told: the figures of the job, each in whole seconds.
        const double done = progressed.last().at(0).toDouble();
        const double total = progressed.last().at(1).toDouble();
        const double elapsed = progressed.last().at(2).toDouble();
        QVERIFY2(std::abs(total - m_longSeconds) < 1, qPrintable(QString::number(total)));
        QVERIFY(done < total && elapsed > 0 && elapsed <= clock.elapsed() / 1000.0);
        static const QRegularExpression line(
            QStringLiteral("^已识别 (\\d\\d:\\d\\d:\\d\\d) / (\\d\\d:\\d\\d:\\d\\d)"
                           "　用时 (\\d\\d:\\d\\d:\\d\\d)　约剩 (\\d\\d:\\d\\d:\\d\\d)$"));
        const auto shown = line.match(dialog->progressLine()->text());
        QVERIFY2(shown.hasMatch(), qPrintable(dialog->progressLine()->text()));
        QCOMPARE(clockSeconds(shown.captured(1)), std::floor(done));
        QCOMPARE(clockSeconds(shown.captured(2)), std::floor(total));
        QCOMPARE(clockSeconds(shown.captured(3)), std::floor(elapsed));
        QVERIFY2(std::abs(clockSeconds(shown.captured(4)) - elapsed * (total - done) / done) <= 1,
                 qPrintable(shown.captured(0)));
        QVERIFY(std::abs(dialog->progressBar()->value() - done / total * 1000) <= 1);

        dialog->cancelButton()->click();
        QVERIFY(!m_form->recognition().running());
        QVERIFY(dialog->startButton()->isVisibleTo(dialog));
        const QStringList paragraphs = job.paragraphs();
        QVERIFY(paragraphs.size() >= 2);
        QCOMPARE(memo()->toPlainText(), draft(paragraphs));
        QVERIFY2(note().contains(QStringLiteral("识别已取消：%1 段，用时 ").arg(paragraphs.size())),
                 qPrintable(note()));
        // Where it stopped stays in sight.
        QVERIFY(dialog->progressLine()->isVisibleTo(dialog));
        QVERIFY(dialog->progressLine()->text().startsWith(QStringLiteral("已识别 ")));
    }

    // Another recording opened part of the way stops the recognition; its text gets nothing.
    void anotherRecordingStopsIt() {
        startWindow(true, m_long);
        RecognitionDialog* dialog = openDialog();
        QSignalSpy progressed(&m_form->recognition().job(), &RecognitionJob::progressed);
        dialog->startButton()->click();
        QVERIFY(progressed.wait(120000));
        m_player->setUrl(m_digits);
        QVERIFY(!m_form->recognition().running());
        QVERIFY(dialog->startButton()->isVisibleTo(dialog));
        QVERIFY2(note().contains(QStringLiteral("已打开另一录音，语音识别已停止")), qPrintable(note()));
        memo()->setPlainText(QStringLiteral("新录音的文稿"));
        QTest::qWait(200);
        m_form->recognition().job().waitForProcesses();
        QCoreApplication::processEvents();
        QCOMPARE(memo()->toPlainText(), QStringLiteral("新录音的文稿"));
    }

    void noRecordingIsTold() {
        startWindow(true, QString());
        RecognitionDialog* dialog = openDialog();
        MessageBoxWatcher watcher;
        dialog->startButton()->click();
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QStringLiteral("尚未打开录音，无法识别。请先打开要识别的录音。"));
        QVERIFY(!m_form->recognition().running());
        QCOMPARE(memo()->toPlainText(), QString());
    }

    // Closing the window part of the way asks about the recognition first: 是 stops it and puts
    // its draft into the text, and only then comes the usual question, so that the typist who
    // answers 否 there can still save the draft. 否 to the first keeps both.
    void closingDuringRecognitionAsks_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("close");
        QTest::newRow("是, 是") << true << true;
        QTest::newRow("是, then 否 to save it") << true << false;
        QTest::newRow("否") << false << false;
    }
    void closingDuringRecognitionAsks() {
        QFETCH(bool, stop);
        QFETCH(bool, close);
        startWindow(true, m_digits);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"endless"});
        RecognitionDialog* dialog = openDialog();
        dialog->startButton()->click();
        QTRY_VERIFY(m_form->recognition().job().paragraphs().size() >= 2);
        MessageBoxWatcher watcher(QMessageBox::Yes);
        QString textAtTheSaveQuestion;
        watcher.onBox = [&](QMessageBox*) {
            watcher.answer = watcher.seen.size() == 1 ? (stop ? QMessageBox::Yes : QMessageBox::No)
                                                      : (close ? QMessageBox::Yes : QMessageBox::No);
            if (watcher.seen.size() == 2)
                textAtTheSaveQuestion = memo()->toPlainText();
            return true;
        };
        const bool closed = m_form->close();
        QCOMPARE(watcher.seen.size(), stop ? 2 : 1);
        QCOMPARE(watcher.seen.first().text,
                 QStringLiteral("语音识别尚未完成。要停止识别并退出吗？已识别的文字会放入文本区。"));
        if (stop) {
            QVERIFY(watcher.seen.last().text.startsWith(
                QStringLiteral("程序即将关闭，请确认你已经保存了文档！")));
            QVERIFY2(textAtTheSaveQuestion.startsWith(QStringLiteral("-00:00:01-甲乙\n-00:00:02-丙丁")),
                     qPrintable(textAtTheSaveQuestion));
        }
        QCOMPARE(closed, close);
        QCOMPARE(m_form->recognition().running(), !stop);
        QCOMPARE(m_form->isVisible(), !close);
    }

    // The draft goes where the caret stood when 开始识别 was pressed, moved along by what the typist
    // typed before it; the typist, who clicked elsewhere and typed on, keeps caret, selection and
    // view; one undo takes the draft out and leaves the typing.
    void theDraftGoesWhereItWasAskedFor() {
        startWindow(true, m_digits);
        const QString finish = path("finish-draft");
        QFile::remove(finish);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"after", finish});
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("第%1行，答：我们那时候都记得。").arg(i);
        memo()->setPlainText(lines.join('\n'));
        QTextCursor cursor(memo()->document()->findBlockByNumber(100));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 4); // inside line 100
        const int asked = cursor.position();
        memo()->setTextCursor(cursor);
        RecognitionDialog* dialog = openDialog();
        dialog->startButton()->click();
        QTRY_VERIFY(m_form->recognition().job().paragraphs().size() == 2);
        // Typed before the place, then the typist goes to line 150, selects a word and scrolls there.
        memo()->activateWindow();
        memo()->setFocus();
        QTextCursor early(memo()->document()->findBlockByNumber(10));
        memo()->setTextCursor(early);
        QTest::keyClicks(memo(), "xy");
        QTextCursor typing(memo()->document()->findBlockByNumber(150));
        typing.movePosition(QTextCursor::EndOfBlock);
        memo()->setTextCursor(typing);
        QTest::keyClicks(memo(), "abc");
        typing = memo()->textCursor();
        typing.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
        memo()->setTextCursor(typing);
        const int topBefore = memo()->cursorForPosition(QPoint(0, 0)).block().blockNumber();
        const QString topText = memo()->document()->findBlockByNumber(topBefore).text();
        QVERIFY(topBefore > 100);

        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        QFile(finish).open(QIODevice::WriteOnly);
        QVERIFY(finished.wait(10000));

        const QString draft = QStringLiteral("\n-00:00:01-甲乙\n-00:00:02-丙丁\n");
        QString expected = lines.join('\n');
        expected.insert(expected.indexOf(QStringLiteral("第150行")) + lines[150].size(),
                        QStringLiteral("abc"));
        expected.insert(asked, draft);
        expected.insert(memo()->document()->findBlockByNumber(10).position(), QStringLiteral("xy"));
        QCOMPARE(memo()->toPlainText(), expected);
        QCOMPARE(memo()->textCursor().selectedText(), QStringLiteral("bc"));
        QCOMPARE(memo()->cursorForPosition(QPoint(0, 0)).block().text(), topText);
        memo()->undo();
        QVERIFY(!memo()->toPlainText().contains(QStringLiteral("甲乙")));
        QVERIFY(memo()->toPlainText().contains(QStringLiteral("记得。abc")));
    }

    // Closed with its ×, the dialog leaves the recognition running: the strip shows how far it has
    // come, and the menu item brings the dialog back with its progress. A dialog opened again for
    // another run shows none of the last run's figures.
    void theDialogsCrossLeavesItRunning() {
        startWindow(true, m_digits);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"endless"});
        RecognitionDialog* dialog = openDialog();
        dialog->startButton()->click();
        QTRY_VERIFY(!dialog->progressLine()->text().isEmpty());
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QTest::qWait(300);
        QVERIFY(m_form->recognition().running());
        QVERIFY2(QRegularExpression(QStringLiteral("识别中 \\d+%")).match(note()).hasMatch(),
                 qPrintable(note()));
        QCOMPARE(openDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->cancelButton()->isVisibleTo(dialog));
        QVERIFY(dialog->progressLine()->text().startsWith(QStringLiteral("已识别 ")));
        dialog->cancelButton()->click();
        QVERIFY(!m_form->recognition().running());
        QVERIFY(!note().contains(QStringLiteral("识别中")));
        dialog->close();
        openDialog();
        QVERIFY(dialog->progressLine()->text().isEmpty());
        QVERIFY(!dialog->progressBar()->isVisibleTo(dialog));
    }

    // From the keyboard: Return starts as soon as the dialog shows (its folder still being read),
    // Escape closes the dialog and the recognition goes on.
    void returnStartsAndEscapeCloses() {
        startWindow(true, m_digits);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"endless"});
        m_form->findChild<QAction*>("RecognitionItem")->trigger();
        RecognitionDialog* dialog = m_form->recognition().dialog();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const auto focused = [dialog] { return dialog->focusWidget() ? dialog->focusWidget() : dialog; };
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(m_form->recognition().running());
        QTRY_VERIFY(!m_form->recognition().job().paragraphs().isEmpty());
        QTest::keyClick(focused(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY(m_form->recognition().running());
    }

    // The recogniser process ending, aborting or hanging part of the way: the window goes on, the
    // message is shown, and what was recognised before is in the text.
    void aFailingRecogniserLeavesTheWindow_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("exit") << "exit"
                              << "识别进程意外结束：识别进程退出（退出码 255）。";
        QTest::newRow("abort") << "abort"
                               << "识别进程意外结束：识别进程异常终止。";
        QTest::newRow("hang") << "hang"
                              << "识别进程意外结束：识别进程 1 秒没有回应，已停止。";
    }
    void aFailingRecogniserLeavesTheWindow() {
        QFETCH(QString, mode);
        QFETCH(QString, message);
        startWindow(true, m_digits);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {mode});
        m_form->recognition().job().setSilenceLimit(1000);
        RecognitionDialog* dialog = openDialog();
        MessageBoxWatcher watcher;
        dialog->startButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(watcher.seen.size(), 1, 10000);
        QVERIFY2(watcher.seen.first().text.startsWith(message), qPrintable(watcher.seen.first().text));
        QVERIFY(!m_form->recognition().running());
        QVERIFY(m_form->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("-00:00:01-甲乙\n-00:00:02-丙丁"));
        QVERIFY(dialog->startButton()->isVisibleTo(dialog));
    }

    // With speaker models kept in 识别, each paragraph of the draft begins with its speaker's label,
    // the typist's own speaker phrases alternating with the voices; 说话人数 shows 自动 at first, and
    // what is chosen there is kept when recognition starts.
    void theDraftTellsItsSpeakers() {
        const QList<QPair<QString, int>> turns{{"三五七九", 20}, {"一二四六", 90}, {"九八七", 20}};
        QStringList parts;
        for (qsizetype i = 0; i < turns.size(); ++i) {
            const QString spoken = path(QStringLiteral("s%1.wav").arg(i));
            const QString padded = path(QStringLiteral("sp%1.wav").arg(i));
            QVERIFY(runTool("espeak-ng", {"-v", "cmn", "-p", QString::number(turns[i].second), "-w", spoken,
                                          turns[i].first}));
            QVERIFY(runTool("sox", {spoken, "-r", "16000", "-c", "1", "-b", "16", padded, "pad", "1", "0"}));
            parts << padded;
        }
        const QString recording = path("两人 录音.wav");
        QVERIFY(runTool("sox", parts + QStringList{recording, "pad", "0", "1"}));
        const QString models = QStringLiteral(TAVRILO_SPEAKER_MODELS_DIR);
        writeFile(
            settingsPath(),
            kTimeSection +
                toGb18030(QStringLiteral("[识别]\r\nmoxing=%1\r\nxiancheng=1\r\nfenge=%2\r\nshengwen=%3\r\n"
                                         "[快捷短语]\r\nctrl1=好的\r\nctrl2=记者：\r\nctrl3=嘉宾：\r\n")
                              .arg(m_model, models + "/segmentation", models + "/embedding")));
        openWindow(recording);
        RecognitionDialog* dialog = openDialog();
        QCOMPARE(dialog->speakersBox()->value(), 0);
        QCOMPARE(dialog->speakersBox()->text(), QStringLiteral("自动"));
        dialog->speakersBox()->setValue(2);
        QVERIFY(recognise(dialog));
        static const QRegularExpression draft(
            QStringLiteral("^-\\d\\d:\\d\\d:\\d\\d-记者：三五七九\n-\\d\\d:\\d\\d:\\d\\d-嘉宾：一二四六\n-"
                           "\\d\\d:\\d\\d:\\d\\d-记者：九八七$"));
        QVERIFY2(draft.match(memo()->toPlainText()).hasMatch(), qPrintable(memo()->toPlainText()));
        QVERIFY(contentOf(settingsPath()).startsWith(kTimeSection));
        QVERIFY(contentOf(settingsPath()).contains("\r\nshuohuarenshu=2\r\n"));
        cleanup();
        openWindow(recording);
        QCOMPARE(openDialog()->speakersBox()->value(), 2);
    }
};

QTEST_MAIN(RecognitionWindowTest)
#include "recognition_window_test.moc"
