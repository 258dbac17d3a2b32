// The recognised draft in the window, on the real sherpa-onnx library and the tiny digit model of
// tests/data: the menu item and its dialog, the model folder chosen through the real folder dialog
// and kept in the settings file, the draft put into the text area as one undoable edit, typing
// while the recording is recognised, the progress and 取消, and closing the window part of the way.
#include "playback/player_strip.h"
#include "recognition/recogniser.h"
#include "recognition/recognition_commands.h"
#include "recognition/recognition_dialog.h"
#include "recognition/recognition_job.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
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
#include <QThread>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QStringList kDigits{"三五七", "一二", "九零八四"};

// The settings' own section, which the recognition's settings never touch.
const QByteArray kTimeSection = "[时间]\r\ncishu=3\r\nqianjin=5\r\n";

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

double seconds(const QString& clock) {
    const QStringList parts = clock.split(':');
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

// Sound that goes on, an hour long as it says, until the recognition is cancelled: one that is
// certainly still running whenever the test looks, however fast the machine.
DecodedSound endlessSound(const QString&, const std::atomic<bool>& cancelled,
                          const std::function<void(double)>& started,
                          const std::function<void(const float*, int)>& block) {
    started(3600);
    const std::vector<float> silence(1600, 0.0f);
    double fed = 0;
    while (!cancelled.load()) {
        block(silence.data(), int(silence.size()));
        fed += 0.1;
        QThread::msleep(5);
    }
    return {DecodedSound::End::Cancelled, fed, 3600};
}

// Chooses that folder in the first folder dialog to open.
void chooseInFolderDialog(const QString& folder) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, folder] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            files->setDirectory(folder);
            static_cast<QDialog*>(files)->accept();
        }
    });
    poll->start(20);
}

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
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_player->setUrlDirectly(recording);
    }
    RecognitionDialog* openDialog() {
        m_form->findChild<QAction*>("RecognitionItem")->trigger();
        return m_form->recognition().dialog();
    }
    // 开始识别, and the wait for its end.
    bool recognise(RecognitionDialog* dialog) {
        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        dialog->startButton()->click();
        return m_form->recognition().running() && finished.wait(120000) &&
               finished.first().at(1).toString().isEmpty();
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
            QVERIFY(run("espeak-ng", {"-v", "cmn", "-w", spoken, kDigits[i]}));
            QVERIFY(run("sox", {spoken, "-c", "1", "-b", "16", padded, "pad", "1.2", "0"}));
            parts << padded;
        }
        m_digits = path("数字 录音.wav");
        QVERIFY(run("sox", parts + QStringList{m_digits, "pad", "0", "1"}));
        m_long = path("长录音.flac");
        QVERIFY(run("sox", {m_digits, "-r", "16000", m_long, "repeat", "300"}));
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
        QCOMPARE(dialog->folderLine()->text(), QStringLiteral("尚未选择模型文件夹。"));
        QVERIFY(!dialog->startButton()->isEnabled());

        chooseInFolderDialog(folder);
        dialog->chooseButton()->click();
        QCOMPARE(QFileInfo(dialog->folderEdit()->text()).canonicalFilePath(),
                 QFileInfo(folder).canonicalFilePath());
        QCOMPARE(dialog->folderLine()->text(), line);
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
        QCOMPARE(seconds(shown.captured(1)), std::floor(done));
        QCOMPARE(seconds(shown.captured(2)), std::floor(total));
        QCOMPARE(seconds(shown.captured(3)), std::floor(elapsed));
        QVERIFY2(std::abs(seconds(shown.captured(4)) - elapsed * (total - done) / done) <= 1,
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
        m_form->recognition().job().waitForThreads();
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

    // Closing the window part of the way asks, after the usual question; 是 stops the recognition
    // and closes, 否 keeps both.
    void closingDuringRecognitionAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void closingDuringRecognitionAsks() {
        QFETCH(bool, yes);
        startWindow(true, m_digits);
        m_form->recognition().job().setSoundSource(endlessSound);
        RecognitionDialog* dialog = openDialog();
        dialog->startButton()->click();
        QVERIFY(m_form->recognition().running());
        MessageBoxWatcher watcher(QMessageBox::Yes);
        watcher.onBox = [&](QMessageBox*) {
            if (watcher.seen.size() == 2)
                watcher.answer = yes ? QMessageBox::Yes : QMessageBox::No;
            return true;
        };
        const bool closed = m_form->close();
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen.last().text,
                 QStringLiteral("语音识别尚未完成。要停止识别并退出吗？已识别的文字会放入文本区。"));
        QCOMPARE(closed, yes);
        QCOMPARE(m_form->recognition().running(), !yes);
        QCOMPARE(m_form->isVisible(), !yes);
    }
};

QTEST_MAIN(RecognitionWindowTest)
#include "recognition_window_test.moc"
