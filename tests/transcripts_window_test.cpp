// Recordings and transcripts through the main window: its menus, button and list, the real
// notices and general reports, and once each the real file dialogs.
#include "journal/journal_store.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/dialog_folder.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kLoaded = QStringLiteral(
    "加载音视频文件成功！点击保存文稿按钮后，可以通过按快捷键空格（回车）进行播放与暂停边听边整理了。");

// Waits for the visible file dialog of that name, checks it with inspect, types path into its
// file name field and confirms, as a user would.
void answerFileDialog(QWidget* owner, const char* name, const QString& path,
                      std::function<void(QFileDialog*)> inspect, bool withCompletionOpen = false) {
    // The dialog is run modally from the triggered action, which blocks the test until it closes,
    // so a 20 ms timer parented to the form watches for it from inside that modal loop.
    auto* poll = new QTimer(owner);
    // Captures by value because it runs after answerFileDialog has returned; name is kept only as
    // a pointer, so it must be a literal or otherwise outlive the polling.
    QObject::connect(poll, &QTimer::timeout, owner, [=] {
        auto* dialog = owner->findChild<QFileDialog*>(QLatin1String(name));
        // Visibility alone is not enough: waiting until the dialog is the active modal widget
        // makes sure the typed text and Return reach it, not the form.
        if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() != dialog)
            return;
        // Stopped before inspect runs, so a failing QCOMPARE inside inspect, which only returns
        // from this lambda, cannot make the check run again on the next tick.
        poll->stop();
        poll->deleteLater();
        // inspect sees the dialog as it opened, before any name is typed, so it can read its
        // title, filters and start folder.
        inspect(dialog);
        // "fileNameEdit" is the object name that the widget-based QFileDialog gives its file name
        // field; the lookup relies on that dialog, not a native one.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        field->setText(path);
        if (withCompletionOpen) {
            // Typed slowly, the name shows its completion list, which is still open at Return.
            field->completer()->setCompletionPrefix(path);
            field->completer()->complete();
            QTRY_VERIFY(field->completer()->popup()->isVisible());
        }
        // With the completion popup open, Return must still accept the dialog;
        // theRealTranscriptDialog then checks that the popup is gone.
        QTest::keyClick(field, Qt::Key_Return);
    });
    poll->start(20);
}

} // namespace

// init gives each test a fresh temporary folder and a fresh main form, and cleanup tears both
// down; only m_programDir and the settings written in initTestCase last across tests.
class TranscriptsWindowTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run: it holds Time.ini, and every form is given a program path inside
    // it.
    QTemporaryDir m_programDir;
    // Remade by init for each test and reset in cleanup after the form, so every test starts with
    // only rec/talk.mp3 on disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reset in cleanup before m_dir, so the form is gone before the folder it worked in is
    // removed.
    std::unique_ptr<TMainForm1> m_form;
    // What the fake chooser returns; a test sets it before it triggers an open action.
    QString m_chosen;

    // qFatal stops the whole run on a wrong control name, instead of failing later on a null
    // pointer.
    template <typename T> T* child(const char* name) {
        auto* found = m_form->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString recording() const { return m_dir->filePath("rec/talk.mp3"); }
    // The tests expect the transcripts of a recording in a folder beside it named by its base
    // name: rec/talk.mp3 gives rec/talk.
    QString folder() const { return m_dir->filePath("rec/talk"); }
    QListWidget* list() { return child<QListWidget>("ListBox1"); }
    QPlainTextEdit* memo() { return child<QPlainTextEdit>("Memo1"); }

    // Setup step for the other tests: opens recording() through menu action N8 with the fake
    // chooser, and expects exactly one box, the success notice.
    void openRecording() {
        MessageBoxWatcher watcher;
        m_chosen = recording();
        child<QAction>("N8")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
    }
    // Clicks the centre of the row in the viewport, so the list's own mouse handling runs, as for
    // a user, not just setCurrentRow.
    void clickEntry(int row) {
        QListWidget* transcripts = list();
        const QRect entry = transcripts->visualItemRect(transcripts->item(row));
        QTest::mouseClick(transcripts->viewport(), Qt::LeftButton, {}, entry.center());
    }

private slots:
    // Test mode sends the standard locations to a test area, so removing the dialog folder
    // settings file there gives the first dialog test no remembered folder.
    void initTestCase() {
        // The user's configuration, where the dialogs keep their folder, is a test folder.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(dialogFolderSettingsPath());
        setUpApplication(*qApp);
        // Only a section header; theRealDialogsStartInTheFolderLastUsed checks later that it is
        // still these exact bytes.
        writeFile(m_programDir.filePath("Time.ini"), "[时间]\r\n");
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Any existing file will do, because the form is given a FakePlayer.
        writeFile(recording(), "RIFF");
        m_form =
            std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(), m_programDir.filePath("tavrilo"));
        // The tests of the real dialogs keep them; the others choose without a dialog.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("theReal"))
            m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        m_form->show();
        m_form->activateWindow();
        // Later focus checks compare focusWidget, which only means something once the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup() {
        // Closed through closeWithoutAsking before destruction; cleanup has no message box watcher
        // to answer anything.
        m_form->closeWithoutAsking();
        m_form.reset();
        m_dir.reset();
    }

    void openFromTheMenu() {
        MessageBoxWatcher watcher;
        m_chosen = recording();
        // Focus starts in the list, so the last check proves that loading moves it to the text
        // area.
        list()->setFocus();
        child<QAction>("N8")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        // The notice carries the program name as title, no icon and a single Ok button.
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(watcher.seen.first().text, kLoaded);
        QCOMPARE(watcher.seen.first().icon, QMessageBox::NoIcon);
        QCOMPARE(watcher.seen.first().buttons, QStringList{"Ok"});
        QCOMPARE(m_form->player().url(), recording());
        QVERIFY(child<QTimer>("Timer1")->isActive());
        // Loading makes the recording's transcripts folder, here rec/talk.
        QVERIFY(QFileInfo(folder()).isDir());
        QCOMPARE(m_form->focusWidget(), memo());
    }

    // Another recording opened over the text of the one before: a saved text gives way to the
    // new recording's newest transcript, or to an empty text area when it has none; over an
    // unsaved text the typist is asked first, and 否 changes nothing. Opening the same recording
    // again asks nothing and keeps the text.
    void openingAnotherRecording_data() {
        QTest::addColumn<QString>("opened"); // "other" or "same"
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("otherHasTranscript");
        QTest::addColumn<int>("answer"); // to the question, when there is one
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        // Buttons are stored as int in the row data and cast back to QMessageBox::StandardButton
        // where the watcher is made.
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        // Each row: which recording is opened, whether the text was saved, whether rec/other has a
        // transcript, the answer given, whether the question appears, and the text and recording
        // expected afterwards.
        QTest::newRow("saved, none there") << "other" << true << false << yes << false << ""
                                           << "other";
        QTest::newRow("saved, one there") << "other" << true << true << yes << false << "另一段"
                                          << "other";
        QTest::newRow("unsaved, 是") << "other" << false << false << yes << true << ""
                                     << "other";
        QTest::newRow("unsaved, 是, one there") << "other" << false << true << yes << true << "另一段"
                                                << "other";
        // Answering 否 keeps everything: the typed text stays and the player still has talk.mp3.
        QTest::newRow("unsaved, 否") << "other" << false << true << no << true << "第一段访谈"
                                     << "talk";
        QTest::newRow("the same again") << "same" << false << false << yes << false << "第一段访谈"
                                        << "talk";
    }
    void openingAnotherRecording() {
        QFETCH(QString, opened);
        QFETCH(bool, saved);
        QFETCH(bool, otherHasTranscript);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, text);
        QFETCH(QString, url);
        // other.wav's transcripts go in rec/other, which the rows may fill in advance.
        const QString other = m_dir->filePath("rec/other.wav");
        writeFile(other, "RIFF");
        if (otherHasTranscript)
            writeFile(m_dir->filePath("rec/other/20260101080000.txt"), toGb18030("另一段"));
        openRecording();
        // The text comes in as a committed input method event, the same event path as typed input,
        // rather than being set from code.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("第一段访谈"));
        QApplication::sendEvent(memo(), &typed);
        if (saved)
            m_form->BitBtn10Click();

        // The watcher answers any box with this row's button.
        MessageBoxWatcher watcher{QMessageBox::StandardButton(answer)};
        m_chosen = opened == "other" ? other : recording();
        child<QAction>("N8")->trigger();
        QCOMPARE(memo()->toPlainText(), text);
        QCOMPARE(m_form->player().url(), url == "other" ? other : recording());
        QStringList seen;
        for (const SeenBox& box : watcher.seen)
            seen << box.text;
        // The expected boxes, in order: the question when asked, then the success notice unless
        // the answer was No. "unsaved, 否" expects only the question, "the same again" only the
        // notice.
        QStringList expected;
        if (asked)
            expected << TranscriptCommands::leaveUnsavedQuestion();
        if (!asked || answer == QMessageBox::Yes)
            expected << kLoaded;
        QCOMPARE(seen, expected);
        // The question's exact wording, title and Yes/No buttons.
        if (asked) {
            QCOMPARE(watcher.seen.first().text,
                     QStringLiteral("文本区中的文字尚未保存。打开新录音后，这些文字可在 更多功能 → "
                                    "恢复未保存的文稿 中找回。仍要打开吗？"));
            QCOMPARE(watcher.seen.first().title, QString("提示"));
            QCOMPARE(watcher.seen.first().buttons, (QStringList{"Yes", "No"}));
        }
        // Saving now files what the text area shows under the recording loaded.
        if (!text.isEmpty() && url == "other") {
            m_form->BitBtn10Click();
            QCOMPARE(QDir(m_dir->filePath("rec/other")).entryList({"*.txt"}).size(), 2);
        }
    }

    // The text left for another recording after 是 is in the list of unsaved texts, under the
    // recording it was typed to, and comes back with it.
    void anUnsavedTextLeftBehindIsInTheListOfUnsavedTexts() {
        // The form is rebuilt with a journal folder under m_dir as third argument, so the test can
        // read the journals back.
        m_form->closeWithoutAsking();
        m_form = std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(),
                                              m_programDir.filePath("tavrilo"), m_dir->filePath("journal"));
        m_form->transcripts().setFileChooser([this](OpenDialog) { return m_chosen; });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QString other = m_dir->filePath("rec/other.wav");
        writeFile(other, "RIFF");
        openRecording();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("第一段访谈"));
        QApplication::sendEvent(memo(), &typed);
        {
            MessageBoxWatcher yes(QMessageBox::Yes);
            m_chosen = other;
            child<QAction>("N8")->trigger();
            QCOMPARE(yes.seen.size(), 2);
        }
        QCOMPARE(memo()->toPlainText(), QString());
        // Written beside the typing, on a thread of its own.
        const auto setAside = [this] {
            // Looks for any stored journal marked unsaved.
            for (const StoredJournal& journal : readIdleJournals(m_dir->filePath("journal")))
                if (journal.unsaved)
                    return true;
            return false;
        };
        // QTRY_VERIFY polls, since the journal is written on its own thread and may come a little
        // later.
        QTRY_VERIFY(setAside());
        QStringList listed;
        QString previewed;
        // trigger() blocks while the unsaved texts dialog runs modally; this zero-delay timer runs
        // inside that loop to read and work the dialog.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* texts = dialog->findChild<QListWidget*>("unsavedTextsList");
            for (int row = 0; row < texts->count(); ++row)
                listed << texts->item(row)->text();
            // Selecting row 0 fills the preview that is read next.
            texts->setCurrentRow(0);
            previewed = dialog->findChild<QPlainTextEdit*>("unsavedTextPreview")->toPlainText();
            // Restoring closes the dialog, which lets trigger() return to the checks below.
            dialog->findChild<QPushButton*>("restoreButton")->click();
        });
        child<QAction>("UnsavedTextsItem")->trigger();
        QCOMPARE(listed.size(), 1);
        // The listed entry names the recording the text was typed to.
        QVERIFY2(listed.first().contains(QStringLiteral("talk.mp3")), qPrintable(listed.first()));
        QCOMPARE(previewed, QStringLiteral("第一段访谈"));
        QCOMPARE(memo()->toPlainText(), QStringLiteral("第一段访谈"));
        // Restoring also reloads that recording, not just the text.
        QCOMPARE(m_form->player().url(), recording());
    }

    void saveButtonShowsTheSavedLabelAndListsTheFile() {
        openRecording();
        memo()->setPlainText("会议记录\n第二行");
        QTest::mouseClick(child<QPushButton>("BitBtn10"), Qt::LeftButton);
        auto* saved = child<QLabel>("Label17");
        QVERIFY(saved->isVisible());
        QCOMPARE(saved->text(), QString("保存成功！"));
        QCOMPARE(list()->count(), 1);
        const QString name = list()->item(0)->text();
        // Saved names are 20 followed by 12 digits, e.g. 20240101000000.txt.
        QVERIFY2(QRegularExpression("^20\\d{12}\\.txt$").match(name).hasMatch(), qPrintable(name));
        QFile file(folder() + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is GB18030, with each newline written as \r\n.
        QCOMPARE(file.readAll(), toGb18030("会议记录\r\n第二行"));
        QCOMPARE(m_form->focusWidget(), memo());
    }

    void saveWithoutRecordingShowsTheRefusal() {
        MessageBoxWatcher watcher;
        memo()->setPlainText("文稿");
        // With no recording loaded, saving is refused with a box and the text stays untouched.
        m_form->BitBtn10Click();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("请先加载音视频文件，再保存文稿。"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::NoIcon);
        QCOMPARE(memo()->toPlainText(), QString("文稿"));
    }

    void entriesAreThirteenHigh() {
        writeFile(folder() + "/20240101000000.txt", "a");
        writeFile(folder() + "/20240201000000.txt", "b");
        openRecording();
        QCOMPARE(list()->visualItemRect(list()->item(0)).height(), 13);
        // The second row starts at 13, so rows lie directly against each other.
        QCOMPARE(list()->visualItemRect(list()->item(1)).top(), 13);
    }

    void clickAndKeyboardLoadEntries() {
        writeFile(folder() + "/20240101000000.txt", toGb18030("一月"));
        writeFile(folder() + "/20240201000000.txt", toGb18030("二月"));
        writeFile(folder() + "/20240301000000.txt", toGb18030("三月"));
        openRecording();
        // Opening shows the newest transcript; the list runs newest first, so row 0 is 三月 and row
        // 2 is 一月.
        QCOMPARE(memo()->toPlainText(), QString("三月"));

        clickEntry(2);
        QCOMPARE(memo()->toPlainText(), QString("一月"));
        // A click loads the entry but leaves the focus in the list.
        QCOMPARE(m_form->focusWidget(), list()); // the focus stays in the list

        // A click on the entry already selected loads it again.
        memo()->setPlainText("改过的");
        clickEntry(2);
        QCOMPARE(memo()->toPlainText(), QString("一月"));

        // Moving up from row 2 to row 1 loads 二月, so keyboard moves load entries too.
        QTest::keyClick(list(), Qt::Key_Up);
        QCOMPARE(list()->currentRow(), 1);
        QCOMPARE(memo()->toPlainText(), QString("二月"));
    }

    void entryThatCannotBeReadGoesToTheGeneralReport() {
        writeFile(folder() + "/20240101000000.txt", toGb18030("一月"));
        writeFile(folder() + "/20240201000000.txt", toGb18030("二月"));
        openRecording();
        // The file goes after the list was filled, so its row still exists when clicked.
        QVERIFY(QFile::remove(folder() + "/20240101000000.txt"));
        MessageBoxWatcher watcher;
        clickEntry(1);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Critical);
        // Chinese only, ending as a Chinese sentence does.
        QCOMPARE(watcher.seen.first().text,
                 QString("无法打开文件“%1/20240101000000.txt”：文件不存在。").arg(folder()));
        // The failed load leaves the text and the list as they were.
        QCOMPARE(memo()->toPlainText(), QString("二月"));
        QCOMPARE(list()->count(), 2);
    }

    void loadingAFileThatCannotBeReadGoesToTheGeneralReport() {
        MessageBoxWatcher watcher;
        m_chosen = m_dir->filePath("missing.txt");
        // N9 opens a transcript file; here the chooser returns a path that does not exist.
        child<QAction>("N9")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(watcher.seen.first().text, QString("无法打开文件“%1”：文件不存在。").arg(m_chosen));
    }

    void theRealRecordingDialog() {
        // A typed name that names no file is refused by the dialog itself: it says so and stays
        // open; the typist can then cancel, and nothing is opened or made.
        const QString typed = m_dir->filePath("rec/typed-name.wav");
        bool inspected = false;
        answerFileDialog(m_form.get(), "MediaOpenDialog1", typed, [&](QFileDialog* dialog) {
            inspected = true;
            QCOMPARE(dialog->windowTitle(), QString("请选择录音文件"));
            QCOMPARE(dialog->nameFilters(), QStringList{"录音文件 (*)"});
            QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
            QCOMPARE(dialog->findChild<QComboBox*>("fileTypeCombo")->currentText(), QString("录音文件"));
            // ExistingFile mode is why the dialog itself refuses a typed name that names no file.
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            QVERIFY(!dialog->findChild<QWidget*>("sidebar")->isVisible());
        });
        MessageBoxWatcher watcher;
        bool stayedOpen = false;
        watcher.onBox = [&](QMessageBox* box) {
            // The dialog's own warning: once it is answered, the dialog is still there.
            if (auto* dialog = qobject_cast<QFileDialog*>(box->parentWidget())) {
                // The warning is modal over the file dialog; 100 ms after it is answered, the
                // timer records that the dialog is still shown and rejects it, which lets
                // trigger() return.
                QTimer::singleShot(100, dialog, [&stayedOpen, dialog] {
                    stayedOpen = dialog->isVisible();
                    dialog->reject();
                });
            }
            return true;
        };
        child<QAction>("N8")->trigger();
        QVERIFY(inspected);
        QVERIFY(stayedOpen);
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Warning);
        QCOMPARE(m_form->player().url(), QString());
        // A cancelled dialog makes no transcripts folder.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("rec/typed-name")));

        // An existing file is taken, and once the player has it, the success and the folder.
        answerFileDialog(m_form.get(), "MediaOpenDialog1", recording(), [](QFileDialog*) {});
        child<QAction>("N8")->trigger();
        QCOMPARE(m_form->player().url(), recording());
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen.last().text, kLoaded);
        QVERIFY(QFileInfo(folder()).isDir());
    }

    void theRealTranscriptDialog() {
        const QString path = m_dir->filePath("elsewhere/draft.txt");
        writeFile(path, toGb18030("别处的文稿"));
        bool inspected = false;
        answerFileDialog(
            m_form.get(), "OpenDialog1", path,
            [&](QFileDialog* dialog) {
                inspected = true;
                // The toolkit's own title, and no filter of ours.
                QVERIFY(!dialog->windowTitle().isEmpty());
                QVERIFY(dialog->windowTitle() != QString("请选择录音文件"));
                QVERIFY(!dialog->nameFilters().join("").contains("录音文件"));
                QVERIFY(!dialog->findChild<QWidget*>("sidebar")->isVisible());
            },
            true);
        child<QAction>("N9")->trigger();
        QVERIFY(inspected);
        // Nothing of the dialog stays on the screen.
        auto* field = child<QFileDialog>("OpenDialog1")->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(!field->completer()->popup()->isVisible());
        QCOMPARE(memo()->toPlainText(), QString("别处的文稿"));
        QCOMPARE(m_form->focusWidget(), memo());
    }

    void theRealDialogsStartInTheFolderLastUsed() {
        // The start folder expected with nothing remembered, taken from the documents folder or
        // else the home folder.
        const QString first = dialogStartFolder(
            {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()});
        QString seenMedia;
        QString seenTranscript;
        QString lookIn;
        // Each call records the dialog's start folder in seen and the text of its "look in" label;
        // the watcher answers the success notice.
        const auto open = [&](const char* dialogName, const char* action, const QString& path,
                              QString& seen) {
            answerFileDialog(m_form.get(), dialogName, path, [&](QFileDialog* dialog) {
                seen = dialog->directory().absolutePath();
                lookIn = dialog->findChild<QLabel*>("lookInLabel")->text();
            });
            MessageBoxWatcher watcher;
            child<QAction>(action)->trigger();
        };
        // The first time: the documents folder, whatever folder the program runs in; Qt's labels in Chinese.
        QDir::setCurrent(m_programDir.path());
        open("MediaOpenDialog1", "N8", recording(), seenMedia);
        QCOMPARE(seenMedia, QDir(first).absolutePath());
        // The label is translated: anything but the English default.
        QVERIFY2(lookIn != "Look in:" && !lookIn.isEmpty(), qPrintable(lookIn));
        // The other dialog opens where the recording was chosen.
        const QString draft = m_dir->filePath("elsewhere/draft.txt");
        writeFile(draft, toGb18030("别处的文稿"));
        open("OpenDialog1", "N9", draft, seenTranscript);
        // The transcript dialog starts in the folder where the recording was just chosen.
        QCOMPARE(seenTranscript, QFileInfo(recording()).absolutePath());
        // The next run starts where the last one left off; the settings file beside the program
        // is not touched.
        m_form->closeWithoutAsking();
        // A new form reads the remembered folder again; as a theReal test it keeps its real
        // dialogs.
        m_form =
            std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(), m_programDir.filePath("tavrilo"));
        m_form->show();
        open("MediaOpenDialog1", "N8", draft, seenMedia);
        // The last folder used was that of draft.txt, so the recording dialog starts there.
        QCOMPARE(seenMedia, QFileInfo(draft).absolutePath());
        QCOMPARE(contentOf(m_programDir.filePath("Time.ini")), QByteArray("[时间]\r\n"));
        QVERIFY(QFileInfo(dialogFolderSettingsPath()).isFile());
        // A remembered folder that is gone: the documents folder again.
        QVERIFY(QDir(QFileInfo(draft).absolutePath()).removeRecursively());
        open("OpenDialog1", "N9", recording(), seenTranscript);
        QCOMPARE(seenTranscript, QDir(first).absolutePath());
    }

    void theRealSaveAsDialog() {
        // 打开 → 另存为, after the first version's items (最近的录音 follows it); a name typed
        // without ".txt" gets it.
        const QList<QAction*> items = child<QMenu>("N3")->actions();
        QCOMPARE(child<QAction>("SaveAsItem")->text(), QString(" 另存为 "));
        // SaveAsItem comes directly after N9 in menu N3.
        QCOMPARE(items.indexOf(child<QAction>("SaveAsItem")), items.indexOf(child<QAction>("N9")) + 1);
        memo()->setPlainText("另存的文稿\n第二行");
        // No extension is typed, so the file must appear as copy.txt.
        const QString typed = m_dir->filePath("copy");
        bool inspected = false;
        answerFileDialog(m_form.get(), "SaveAsDialog", typed, [&](QFileDialog* dialog) {
            inspected = true;
            QCOMPARE(dialog->windowTitle(), QString("另存为"));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        });
        MessageBoxWatcher watcher;
        child<QAction>("SaveAsItem")->trigger();
        QVERIFY(inspected);
        QCOMPARE(contentOf(typed + ".txt"), toGb18030("另存的文稿\r\n第二行"));
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().text, QString("另存成功！"));
        // Saving as leaves the text area's text unchanged.
        QCOMPARE(memo()->toPlainText(), QString("另存的文稿\n第二行"));
    }
};

// QTEST_MAIN provides main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TranscriptsWindowTest)
#include "transcripts_window_test.moc"
