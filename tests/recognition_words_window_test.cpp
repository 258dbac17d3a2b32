// The typist's own words and the draft's marks in the window, on the real sherpa-onnx library and
// the stand-in transducer of tests/data: 术语表… edits the glossary of the open recording's folder,
// written on 确定 and kept open with the reason where it cannot be; the line beside it says what the
// glossary does for the model shown; the glossary's terms change the transducer's draft, while any
// other model runs without them; and what the recogniser told on the way (a punctuation model it
// refused) is told at the end, the draft put in.
#include "glossary/glossary.h"
#include "glossary/glossary_dialog.h"
#include "recognition/recognition_available.h"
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
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray kTimeSection = "[时间]\r\ncishu=3\r\nqianjin=5\r\n";

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

class RecognitionWordsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/术语 窗口-XXXXXX")};
    QString m_transducer; // a copy of the stand-in transducer
    QString m_digits;     // a copy of the digit model (NeMo CTC)
    QString m_recording;  // two bursts of noise, in a folder of its own
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QPlainTextEdit* memo() const { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    QString glossaryFile() const { return glossaryPathFor(m_recording); }

    void startWindow(const QString& model, const QString& recording) {
        writeFile(path("prog/Time.ini"),
                  kTimeSection +
                      toGb18030(QStringLiteral("[识别]\r\nmoxing=%1\r\nxiancheng=1\r\n").arg(model)));
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), path("prog/tavrilo"));
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_PROGRAM);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_player->setUrlDirectly(recording);
    }
    RecognitionDialog* openDialog() {
        m_form->findChild<QAction*>("RecognitionItem")->trigger();
        RecognitionDialog* dialog = m_form->recognition().dialog();
        if (!QTest::qWaitFor([dialog] { return !dialog->glossaryNote()->text().isEmpty(); }))
            qWarning("The model folder was never read.");
        return dialog;
    }
    GlossaryDialog* openEditor(RecognitionDialog* dialog) {
        dialog->glossaryButton()->click();
        GlossaryDialog* editor = nullptr;
        (void)QTest::qWaitFor([&editor] {
            editor = qobject_cast<GlossaryDialog*>(QApplication::activeModalWidget());
            return editor != nullptr;
        });
        return editor;
    }
    QString recognised(RecognitionDialog* dialog) {
        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        dialog->startButton()->click();
        if (!finished.wait(120000) || !finished.first().at(1).toString().isEmpty())
            return QStringLiteral("(failed)");
        return memo()->toPlainText();
    }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        m_transducer = path("转换 模型");
        m_digits = path("数字 模型");
        QVERIFY(QDir().mkpath(m_transducer) && QDir().mkpath(m_digits));
        for (const QString name : {"encoder.onnx", "decoder.onnx", "joiner.onnx", "tokens.txt"})
            QVERIFY(QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_TRANSDUCER_DIR "/") + name,
                                m_transducer + "/" + name));
        for (const QString name : {"model.onnx", "tokens.txt"})
            QVERIFY(
                QFile::copy(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + name, m_digits + "/" + name));
        QVERIFY(QDir().mkpath(path("访谈 甲")));
        m_recording = path("访谈 甲/两声.wav");
        const QString burst = path("burst.wav");
        QVERIFY(run("sox", {"-R", "-n", "-r", "16000", "-c", "1", "-b", "16", burst, "synth", "1",
                            "whitenoise", "vol", "0.1"}));
        QVERIFY(run("sox", {burst, path("b1.wav"), "pad", "1", "0"}));
        QVERIFY(run("sox", {burst, path("b2.wav"), "pad", "1.5", "1"}));
        QVERIFY(run("sox", {path("b1.wav"), path("b2.wav"), m_recording}));
    }
    void cleanup() {
        if (m_form)
            m_form->recognition().job().waitForProcesses();
        m_form.reset();
        QFile::remove(glossaryFile());
        QDir(glossaryFile()).removeRecursively();
    }

    void theNoteSaysWhatTheGlossaryDoes_data() {
        QTest::addColumn<bool>("transducer");
        QTest::addColumn<QString>("note");
        QTest::newRow("a transducer") << true << "术语表中的词作为热词交给识别模型，也用于格式检查。";
        QTest::newRow("a NeMo CTC model") << false << "NeMo CTC 模型不接受热词：术语表只用于格式检查。";
    }
    void theNoteSaysWhatTheGlossaryDoes() {
        QFETCH(bool, transducer);
        QFETCH(QString, note);
        startWindow(transducer ? m_transducer : m_digits, m_recording);
        QCOMPARE(openDialog()->glossaryNote()->text(), note);
    }

    // Typed in the editor, written beside the recording on 确定, and there the next time.
    void editedAndKept() {
        startWindow(m_transducer, m_recording);
        RecognitionDialog* dialog = openDialog();
        GlossaryDialog* editor = openEditor(dialog);
        QVERIFY(editor);
        QCOMPARE(editor->termsEdit()->toPlainText(), QString());
        editor->termsEdit()->setPlainText(QStringLiteral("张\n  李四 \n\n"));
        editor->okButton()->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(contentOf(glossaryFile()), QByteArray("\xEF\xBB\xBF") + QString("张\r\n李四\r\n").toUtf8());
        editor = openEditor(dialog);
        QVERIFY(editor);
        QCOMPARE(editor->termsEdit()->toPlainText(), QStringLiteral("张\r\n李四\r\n").replace("\r\n", "\n"));
        // 取消 leaves the file as it was.
        editor->termsEdit()->setPlainText(QStringLiteral("王五"));
        editor->reject();
        QCOMPARE(contentOf(glossaryFile()), QByteArray("\xEF\xBB\xBF") + QString("张\r\n李四\r\n").toUtf8());
    }

    // A glossary that cannot be written keeps the editor open with the reason and the terms typed.
    void notWrittenIsTold() {
        startWindow(m_transducer, m_recording);
        GlossaryDialog* editor = openEditor(openDialog());
        QVERIFY(editor);
        editor->termsEdit()->setPlainText(QStringLiteral("张"));
        QVERIFY(QDir().mkdir(glossaryFile())); // a folder where the file should go
        editor->okButton()->click();
        QVERIFY(editor->isVisible());
        QVERIFY2(editor->problemLine()->text().startsWith(QStringLiteral("无法写入文件")),
                 qPrintable(editor->problemLine()->text()));
        QCOMPARE(editor->termsEdit()->toPlainText(), QStringLiteral("张"));
        editor->reject();
    }

    void noRecordingIsTold() {
        startWindow(m_transducer, QString());
        RecognitionDialog* dialog = openDialog();
        MessageBoxWatcher watcher;
        dialog->glossaryButton()->click();
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(
            watcher.seen.first().text,
            QStringLiteral("尚未打开录音，无法编辑术语表。术语表放在录音所在的文件夹中，请先打开录音。"));
    }

    void aNoticeIsToldAtTheEnd() {
        startWindow(m_transducer, m_recording);
        RecognitionDialog* dialog = openDialog();
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"notice"});
        MessageBoxWatcher watcher;
        QCOMPARE(recognised(dialog), QStringLiteral("-00:00:01-甲乙\n-00:00:02-丙丁"));
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text,
                 QStringLiteral("model.onnx 不是可用的标点模型：模型信息中缺少 unk_symbol。草稿不加标点。"));
    }

    // The stand-in hears 章 in each burst; 张 in the glossary beside the recording tips it. A model
    // of another family runs as without a glossary (the library would end its process on hot words).
    void theGlossaryChangesTheDraft_data() {
        QTest::addColumn<bool>("transducer");
        QTest::addColumn<QString>("glossary");
        QTest::addColumn<QString>("draft");
        QTest::newRow("no glossary") << true << ""
                                     << "-00:00:00-章\n-00:00:03-章";
        QTest::newRow("张 in the glossary") << true << "张\n"
                                            << "-00:00:00-张\n-00:00:03-张";
        QTest::newRow("another model with a glossary") << false << "三\n五\n"
                                                       << "";
    }
    void theGlossaryChangesTheDraft() {
        QFETCH(bool, transducer);
        QFETCH(QString, glossary);
        QFETCH(QString, draft);
        if (!glossary.isEmpty())
            writeFile(glossaryFile(), glossary.toUtf8());
        startWindow(transducer ? m_transducer : m_digits, m_recording);
        const QString text = recognised(openDialog());
        if (transducer)
            QCOMPARE(text, draft);
        else
            QVERIFY2(text != QStringLiteral("(failed)"), "the recogniser failed");
    }
};

QTEST_MAIN(RecognitionWordsWindowTest)
#include "recognition_words_window_test.moc"
