// Models in the dialog 语音识别草稿, in the window: 安装模型… through the real file dialog, the
// list with kind, size and languages, a first recogniser chosen by itself, one model of each kind
// chosen or none, 删除 after asking, the choices kept in the settings' section 识别 and handed to
// the recogniser process; a refused archive told, a cancelled install leaving nothing.
#include "models/model_commands.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_commands.h"
#include "recognition/recognition_dialog.h"
#include "recognition/recognition_job.h"
#include "shell/main_form.h"
#include "support/archive_fixture.h"
#include "support/fake_player.h"
#include "support/file_dialog_answer.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

const QByteArray kTimeSection = "[时间]\r\ncishu=3\r\nqianjin=5\r\n";

QByteArray digitsFile(const QString& name) {
    return contentOf(QStringLiteral(TAVRILO_RECOGNITION_MODEL_DIR "/") + name);
}

QStringList rowsOf(QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->topLevelItem(i)->text(column);
        rows << cells.join(" | ");
    }
    return rows;
}

} // namespace

class ModelsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/模型 窗口-XXXXXX")};
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    QString m_digits;    // the tiny recogniser, as an archive is published
    QString m_silero;    // a bare voice detection model
    QString m_embedding; // a bare speaker embedding model (its metadata alone)
    QString m_hostile;   // a recogniser's archive with a link in it
    QString m_large;     // a recogniser's archive with much besides

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return path("prog/Time.ini"); }
    QString modelsFolder() const {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/models";
    }
    QString settings() const { return fromGb18030(contentOf(settingsPath())); }

    RecognitionDialog* openDialog() {
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), path("prog/tavrilo"));
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return nullptr;
        QSignalSpy listed(&m_form->recognition().models(), &ModelCommands::listed);
        m_form->findChild<QAction*>("RecognitionItem")->trigger();
        if (!listed.wait(10000))
            qWarning("The models folder was never read.");
        return m_form->recognition().dialog();
    }
    // 安装模型… with the file answered in the file dialog; the outcome once it has ended.
    InstallOutcome install(RecognitionDialog* dialog, const QString& file) {
        ModelCommands& models = m_form->recognition().models();
        QSignalSpy ended(&models, &ModelCommands::installEnded);
        QSignalSpy listed(&models, &ModelCommands::listed);
        chooseInFileDialog(file);
        dialog->installButton()->click();
        if (!ended.wait(30000) || !(listed.size() > 0 || listed.wait(10000)))
            qWarning("The install never ended.");
        return ended.isEmpty() ? InstallOutcome{} : ended.first().first().value<InstallOutcome>();
    }

private slots:
    void initTestCase() {
        QVERIFY(recognitionAvailable());
        QVERIFY(m_dir.isValid());
        // The user's data of this test alone.
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        QVERIFY(modelsFolder().startsWith(path("data")));
        QDir().mkpath(path("downloads"));
        const QList<ArchiveItem> digits{{"sherpa-onnx-digits/model.onnx", digitsFile("model.onnx")},
                                        {"sherpa-onnx-digits/tokens.txt", digitsFile("tokens.txt")}};
        m_digits = path("downloads/sherpa-onnx-digits.tar.bz2");
        writeArchive(m_digits, ArchiveFormat::TarBz2, digits);
        m_silero = path("downloads/silero_vad.onnx");
        writeFile(m_silero, contentOf(QStringLiteral(TAVRILO_RECOGNITION_VAD_DIR "/silero_vad.onnx")));
        m_embedding = path("downloads/3dspeaker_zh.onnx");
        writeFile(m_embedding, onnxWithMetadata({{"framework", "3d-speaker"},
                                                 {"output_dim", "192"},
                                                 {"sample_rate", "16000"},
                                                 {"normalize_samples", "1"},
                                                 {"language", "Chinese"}}));
        m_hostile = path("downloads/hostile.tar.gz");
        writeArchive(
            m_hostile, ArchiveFormat::TarGz,
            digits + QList<ArchiveItem>{{"sherpa-onnx-digits/x", {}, ArchiveItem::Kind::Symlink, "/etc"}});
        QByteArray noise(24 << 20, '\0');
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        m_large = path("downloads/large.tar.gz");
        writeArchive(m_large, ArchiveFormat::TarGz,
                     digits + QList<ArchiveItem>{{"sherpa-onnx-digits/noise", noise}});
    }

    void init() {
        QDir(path("data")).removeRecursively();
        writeFile(settingsPath(), kTimeSection);
    }

    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
    }

    // Without a model the dialog says what to download; the first recogniser installed is chosen
    // by itself, so that 开始识别 is all that is left to do; the list shows it with its family and
    // size, and the settings keep it beside their own section.
    void firstInstallIsChosen() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->adviceLine()->isVisible());
        QVERIFY(dialog->adviceLine()->text().contains("sherpa-onnx-paraformer-zh-2023-09-14.tar.bz2"));
        QVERIFY(dialog->adviceLine()->text().contains("安装模型…"));
        QVERIFY(!dialog->startButton()->isEnabled());
        QCOMPARE(dialog->modelList()->topLevelItemCount(), 0);

        const InstallOutcome outcome = install(dialog, m_digits);
        QCOMPARE(outcome.failure, QString());
        const QString folder = modelsFolder() + "/sherpa-onnx-digits";
        QVERIFY(QFileInfo::exists(folder + "/model.onnx"));
        QCOMPARE(rowsOf(dialog->modelList()),
                 QStringList{"sherpa-onnx-digits | 识别（NeMo CTC） | 588 KB | "});
        QCOMPARE(dialog->choice(ModelKind::Recogniser)->currentData().toString(), folder);
        QVERIFY(!dialog->adviceLine()->isVisible());
        QCOMPARE(dialog->folderEdit()->text(), folder);
        QTRY_COMPARE(dialog->folderLine()->text(), QStringLiteral("找到 NeMo CTC 模型（model.onnx）。"));
        QVERIFY(dialog->startButton()->isEnabled());
        QVERIFY(contentOf(settingsPath()).startsWith(kTimeSection));
        QVERIFY(settings().contains(QStringLiteral("\r\nmoxing=%1\r\n").arg(folder)));
        QVERIFY(!dialog->installBar()->isVisible());
    }

    // One model of each kind, or none: the boxes offer the models of their kind, the choice goes
    // to the settings and the recogniser process is handed the chosen models' files.
    void chosenModelsReachTheRecogniser() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(install(dialog, m_digits).failure, QString());
        QCOMPARE(install(dialog, m_silero).failure, QString());
        QCOMPARE(install(dialog, m_embedding).failure, QString());
        QCOMPARE(rowsOf(dialog->modelList()),
                 (QStringList{"3dspeaker_zh | 声纹 | 1 KB | 中文",
                              "sherpa-onnx-digits | 识别（NeMo CTC） | 588 KB | ",
                              "silero_vad | 语音检测 | 1 KB | "}));
        const QString vad = modelsFolder() + "/silero_vad";
        const QString embedding = modelsFolder() + "/3dspeaker_zh";
        QCOMPARE(dialog->choice(ModelKind::VoiceDetection)->currentData().toString(), vad);
        QCOMPARE(dialog->choice(ModelKind::Embedding)->currentData().toString(), embedding);
        QCOMPARE(dialog->choice(ModelKind::Punctuation)->count(), 1); // （不用） alone
        QVERIFY(settings().contains(QStringLiteral("\r\nhuodong=%1\r\n").arg(vad)));
        QVERIFY(settings().contains(QStringLiteral("\r\nshengwen=%1\r\n").arg(embedding)));

        // None for voice detection: the box, then the settings.
        QComboBox* box = dialog->choice(ModelKind::VoiceDetection);
        box->setCurrentIndex(0);
        emit box->activated(0);
        QVERIFY(settings().contains("\r\nhuodong=\r\n"));
        box->setCurrentIndex(box->findData(vad));
        emit box->activated(box->currentIndex());
        QVERIFY(settings().contains(QStringLiteral("\r\nhuodong=%1\r\n").arg(vad)));

        const QString request = path("request.json");
        QFile::remove(request);
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"request", request});
        m_player->setUrlDirectly(path("录音.wav"));
        QSignalSpy finished(&m_form->recognition().job(), &RecognitionJob::finished);
        QTRY_VERIFY(dialog->startButton()->isEnabled());
        MessageBoxWatcher watcher;
        dialog->startButton()->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(watcher.seen.size(), 0);
        const QJsonObject sent = QJsonDocument::fromJson(contentOf(request)).object();
        QCOMPARE(sent["model"].toString(), modelsFolder() + "/sherpa-onnx-digits/model.onnx");
        QCOMPARE(sent["vad"].toString(), vad + "/silero_vad.onnx");
        // Speakers take both of their models: an embedding model alone goes nowhere.
        QCOMPARE(sent["embedding"].toString(), QString());
        QCOMPARE(sent["punctuation"].toString(), QString());
        QCOMPARE(sent["segmentation"].toString(), QString());
    }

    // A chosen model gone from the disk behind the dialog's back stops 开始识别 with a message:
    // the library would end the recogniser on a file that is not there.
    void aChosenModelGoneStopsTheStart() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(install(dialog, m_digits).failure, QString());
        QCOMPARE(install(dialog, m_silero).failure, QString());
        const QString vad = modelsFolder() + "/silero_vad";
        QVERIFY(QDir(vad).removeRecursively());
        const QString request = path("gone-request.json");
        m_form->recognition().job().setProgram(TAVRILO_RECOGNISER_STAND_IN, {"request", request});
        m_player->setUrlDirectly(path("录音.wav"));
        QTRY_VERIFY(dialog->startButton()->isEnabled());
        MessageBoxWatcher watcher;
        dialog->startButton()->click();
        QTRY_COMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text,
                 QStringLiteral("所选的语音检测模型“%1”不可用：文件夹不存在。请在“语音识别草稿”中重新选择。")
                     .arg(vad));
        QVERIFY(!m_form->recognition().running());
        QVERIFY(!QFileInfo::exists(request));
        QVERIFY(dialog->startButton()->isVisible());
    }

    // A folder chosen by hand with 选择… stays the recogniser, offered in its box beside the
    // installed ones; 安装文件夹… copies a folder in, and a recogniser chosen stays chosen.
    void handChosenFolderKeepsWorking() {
        const QString hand = path("手选 模型");
        writeFile(hand + "/model.onnx", digitsFile("model.onnx"));
        writeFile(hand + "/tokens.txt", digitsFile("tokens.txt"));
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        chooseInFileDialog(hand);
        dialog->chooseButton()->click();
        QCOMPARE(QFileInfo(dialog->folderEdit()->text()).canonicalFilePath(),
                 QFileInfo(hand).canonicalFilePath());
        QComboBox* box = dialog->choice(ModelKind::Recogniser);
        QCOMPARE(box->count(), 2);
        QVERIFY(box->currentText().contains("手选 模型"));
        QVERIFY(!dialog->adviceLine()->isVisible());

        ModelCommands& models = m_form->recognition().models();
        QSignalSpy ended(&models, &ModelCommands::installEnded);
        QSignalSpy listed(&models, &ModelCommands::listed);
        chooseInFileDialog(hand);
        dialog->installFolderButton()->click();
        QVERIFY(ended.wait(30000));
        QVERIFY(listed.wait(10000));
        QCOMPARE(ended.first().first().value<InstallOutcome>().failure, QString());
        QCOMPARE(rowsOf(dialog->modelList()), QStringList{"手选 模型 | 识别（NeMo CTC） | 588 KB | "});
        QVERIFY(QFileInfo::exists(modelsFolder() + "/手选 模型/model.onnx"));
        QVERIFY(QFileInfo::exists(hand + "/model.onnx"));
        QCOMPARE(box->count(), 3); // none, the installed copy, the folder chosen by hand
        QVERIFY(box->currentText().contains(path("")));
        QCOMPARE(QFileInfo(dialog->folderEdit()->text()).canonicalFilePath(),
                 QFileInfo(hand).canonicalFilePath());
        // The installed copy chosen in the box: the folder line follows.
        box->setCurrentIndex(box->findData(modelsFolder() + "/手选 模型"));
        emit box->activated(box->currentIndex());
        QCOMPARE(dialog->folderEdit()->text(), modelsFolder() + "/手选 模型");
        QVERIFY(settings().contains(QStringLiteral("\r\nmoxing=%1/手选 模型\r\n").arg(modelsFolder())));
    }

    // 删除 asks first; No keeps the model, Yes removes its folder and its choice.
    void removeAsksFirst() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(install(dialog, m_silero).failure, QString());
        const QString vad = modelsFolder() + "/silero_vad";
        QVERIFY(!dialog->removeButton()->isEnabled());
        dialog->modelList()->topLevelItem(0)->setSelected(true);
        QVERIFY(dialog->removeButton()->isEnabled());
        {
            MessageBoxWatcher watcher(QMessageBox::No);
            dialog->removeButton()->click();
            QCOMPARE(watcher.seen.size(), 1);
            QVERIFY(watcher.seen.first().text.contains("silero_vad"));
        }
        QVERIFY(QFileInfo::exists(vad));
        QSignalSpy listed(&m_form->recognition().models(), &ModelCommands::listed);
        {
            MessageBoxWatcher watcher(QMessageBox::Yes);
            dialog->removeButton()->click();
            QCOMPARE(watcher.seen.size(), 1);
        }
        QVERIFY(listed.wait(10000));
        QVERIFY(!QFileInfo::exists(vad));
        QCOMPARE(dialog->modelList()->topLevelItemCount(), 0);
        QVERIFY(settings().contains("\r\nhuodong=\r\n"));
        QVERIFY(dialog->adviceLine()->isVisible());
    }

    // A refused archive is told, and leaves the models folder as it was.
    void refusedArchiveIsTold() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        MessageBoxWatcher watcher;
        install(dialog, m_hostile);
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY2(watcher.seen.first().text.contains("是链接"), qPrintable(watcher.seen.first().text));
        QCOMPARE(QDir(modelsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(dialog->modelList()->topLevelItemCount(), 0);
        QVERIFY(!settings().contains("moxing=/"));
    }

    // 取消 while installing: nothing is left, and the dialog is ready for another.
    void cancelLeavesNothing() {
        RecognitionDialog* dialog = openDialog();
        QVERIFY(dialog);
        ModelCommands& models = m_form->recognition().models();
        QSignalSpy ended(&models, &ModelCommands::installEnded);
        chooseInFileDialog(m_large);
        dialog->installButton()->click();
        QVERIFY(models.installing());
        QVERIFY(dialog->installCancelButton()->isVisible());
        QVERIFY(!dialog->installButton()->isEnabled());
        dialog->installCancelButton()->click();
        QVERIFY(ended.wait(30000));
        QVERIFY(ended.first().first().value<InstallOutcome>().cancelled);
        QCOMPARE(QDir(modelsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QVERIFY(!dialog->installCancelButton()->isVisible());
        QVERIFY(dialog->installButton()->isEnabled());
    }
};

QTEST_MAIN(ModelsWindowTest)
#include "models_window_test.moc"
