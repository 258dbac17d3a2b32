// The journal through the main window: a run that ends without a clean end and the next one on
// the same folder, the box at start, the list of unsaved texts, and a disk that fails.
#include "journal/journal_commands.h"
#include "journal/journal_format.h"
#include "journal/journal_store.h"
#include "playback/player_strip.h"
#include "playback/recent_recordings.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "timing/times_file.h"
#include "timing/timing_commands.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Status text the player strip shows while the journal cannot be written. Tests wait for it after
// blocking the journal folder or capping file size, then wait for the no-recording status to
// replace it once writing works again.
const QString kProblem = QStringLiteral("无法写入恢复文件，未保存的文字暂不受保护。");
// Exact wording of the box the list's restore button raises when the text area already holds
// unsaved text.
const QString kReplaceQuestion =
    QStringLiteral("文本区中的文字尚未保存，恢复将替换它（被替换的文字仍可在此恢复）。是否继续？");

} // namespace

// Each test starts runs with startRun on one journal folder. A run ends with crash() (the journal
// is left as a killed run would leave it) or with a clean close. Results are checked both through
// the window and by reading the journal files directly with the journal_format helpers.
class JournalWindowTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test case and holds the Time.ini written once in initTestCase; every
    // form gets a program path inside it.
    QTemporaryDir m_programDir;
    // Recreated in init and dropped in cleanup, so the recording, transcripts, places file and
    // journal folder start empty in each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current run; null between runs. It is reset after each crash or close so the next
    // startRun builds a fresh form on the same journal folder.
    std::unique_ptr<TMainForm1> m_form;
    // Shared by all runs in a test, which is how a later run finds the journals an earlier one
    // left behind.
    QString m_journalFolder;

    // The recording the default file chooser returns; init writes it so the file exists.
    QString recording() const { return m_dir->filePath("rec/talk.wav"); }
    // Folder for timestamped .txt transcripts of recording(). Tests drop older transcripts here,
    // and a save through BitBtn10Click is counted here.
    QString transcriptFolder() const { return m_dir->filePath("rec/talk"); }
    QString placesFile() const { return m_dir->filePath("data/recent-recordings.json"); }
    // The cast holds only because startRun and the second form always pass a FakePlayer; it lets
    // tests set the player's state and position directly.
    FakePlayer& player() { return static_cast<FakePlayer&>(m_form->player()); }
    QString note() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    QPlainTextEdit* memo() { return m_form->findChild<QPlainTextEdit*>("Memo1"); }
    QString text() { return memo()->toPlainText(); }
    // One CharTime per character of the current text, read by index from the form's timing, so
    // times can be compared across runs.
    std::vector<CharTime> timesOfText() {
        std::vector<CharTime> times;
        for (qsizetype i = 0; i < text().size(); ++i)
            times.push_back(m_form->timing().times().at(i));
        return times;
    }
    // A text of two lines whose middle characters carry a draft's times.
    void typeADraft() {
        // The first line takes characters 0 to 5 and the Return takes 6, so the second line takes
        // 7 to 12.
        type("", QStringLiteral("甲：一二三四"));
        type("\n", QStringLiteral("乙：五六七八"));
        // Four times starting at index 2 cover the four characters after the first line's
        // two-character prefix.
        const std::vector<CharTime> first{CharTime::draft(100), CharTime::draft(100), CharTime::draft(250),
                                          CharTime::draft(310)};
        // Starting at index 9, these cover the second line's last four characters, with a none()
        // gap in the middle.
        const std::vector<CharTime> second{CharTime::draft(4000), CharTime::none(), CharTime::draft(4120),
                                           CharTime::draft(4300)};
        m_form->timing().setDraftTimes(2, first);
        m_form->timing().setDraftTimes(9, second);
    }

    // A new run of the program on the journal folder; the box at start, if any, goes to watcher.
    void startRun() {
        // The program folder and the journal folder are the same for every run in a test, so each
        // run sees what the previous one left behind.
        m_form = std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(),
                                              m_programDir.filePath("tavrilo"), m_journalFolder);
        // Opening a recording picks recording() without a dialog; tests that need another file
        // replace the chooser after startRun.
        m_form->transcripts().setFileChooser([this](OpenDialog) { return recording(); });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTest::qWait(50); // the box at start is queued behind the show
        // Focus on the text area so key clicks and input-method events land in it.
        m_form->activateWindow();
        memo()->setFocus();
    }
    // The run ends as after kill -9: nothing more is written, the journal stays as it is.
    void crash() {
        // Only suppresses the asking. No close() follows, so the run gets none of the clean end
        // that aTextKeptAtClose tests get from closeWithoutAsking followed by close().
        m_form->closeWithoutAsking();
        m_form.reset();
    }
    // A clean end: exactly one question is expected and answered Yes, and close() must succeed.
    // Unsaved text then waits in the list, as closingWithYesKeepsOnlyAnUnsavedText checks.
    void closeWithYes() {
        MessageBoxWatcher watcher(QMessageBox::Yes);
        QVERIFY(m_form->close());
        QCOMPARE(watcher.seen.size(), 1);
        m_form.reset();
    }
    // ASCII goes in as key clicks, with each newline as Return. The Chinese goes in as one
    // committed input-method event at the cursor, so both ways of entering text reach the journal.
    // An empty commit string still sends the event.
    void type(const QString& ascii, const QString& chinese) {
        const QStringList lines = ascii.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo(), Qt::Key_Return);
            QTest::keyClicks(memo(), lines[i]);
        }
        QInputMethodEvent event;
        event.setCommitString(chinese);
        QApplication::sendEvent(memo(), &event);
    }
    // The journal is written asynchronously, so this polls until the text replayed from the run's
    // journal file equals the text area.
    void waitUntilJournaled() {
        const QString expected = text();
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, expected);
    }
    // Triggers the open-recording menu item and expects exactly one box, answered by the watcher's
    // default. theRecordingIsJournaledBeforeTheLoadedBox shows that this box comes after the
    // recording is journaled.
    void openRecording() {
        MessageBoxWatcher watcher;
        m_form->findChild<QAction*>("N8")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
    }
    // Idle journals that are marked unsaved, returned as their replayed texts in the order
    // readIdleJournals gives.
    QStringList unsavedTexts() {
        QStringList texts;
        for (const StoredJournal& journal : readIdleJournals(m_journalFolder))
            if (journal.unsaved)
                texts << readJournalFile(journal.path).text;
        return texts;
    }
    // Opens the list of unsaved texts from the menu and hands it to act while it is open.
    void withUnsavedTextsDialog(const std::function<void(QDialog*)>& act) {
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QCOMPARE(dialog->windowTitle(), QString("恢复未保存的文稿"));
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_form->findChild<QAction*>("UnsavedTextsItem")->trigger();
    }
    // The visible line of each row in the dialog's list, top to bottom.
    QStringList listed(QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("unsavedTextsList");
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // A one-section settings file with CRLF endings, written once into the program folder that
        // every run uses.
        writeFile(m_programDir.filePath("Time.ini"), "[时间]\r\n");
    }

    void init() {
        // A fresh folder per test. The journal folder is only a path here; tests that need it as a
        // folder or as a file make it so.
        m_dir = std::make_unique<QTemporaryDir>();
        m_journalFolder = m_dir->filePath("data/journal");
        // The recording only has to exist, since playback goes through FakePlayer.
        writeFile(recording(), "RIFF");
    }

    void cleanup() {
        // closeWithoutAsking first, so no question box can block cleanup of a test that ended
        // mid-run. The form goes before the folder, so the run's files are released before the
        // temporary folder is removed.
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
        m_dir.reset();
    }

    void theMenuItem() {
        startRun();
        auto* item = m_form->findChild<QAction*>("UnsavedTextsItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QString(" 恢复未保存的文稿 "));
        const QList<QAction*> items = m_form->findChild<QMenu*>("N21")->actions();
        // After the first version's three items.
        QCOMPARE(items.indexOf(item), 3);
    }

    void aCrashedRunIsOfferedAndRestoredAfterTheRecordingOpens() {
        // The newest transcript, which the refresh loads when the recording opens.
        writeFile(transcriptFolder() + "/20261201080000.txt", toGb18030("已保存的文稿"));
        // Opening the recording loads the newest transcript into the text area.
        startRun();
        openRecording();
        QCOMPARE(text(), QString("已保存的文稿"));
        memo()->moveCursor(QTextCursor::End);
        // Appends a line break, three ASCII letters and six committed characters after the six
        // loaded ones.
        type("\nabc", QStringLiteral("未保存的文字"));
        const QString typed = text();
        waitUntilJournaled();
        // Kept so the test can check later that the next run deletes this crashed journal.
        const QString crashedJournal = m_form->journal().journalPath();
        crash();

        // Created before startRun, because the start box is queued behind the window's show.
        MessageBoxWatcher watcher(QMessageBox::Yes);
        startRun();
        QTRY_COMPARE(watcher.seen.size(), 1);
        const SeenBox box = watcher.seen.first();
        QCOMPARE(box.title, QString("提示"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{"Yes", "No"}));
        // The count in the box is 15: six loaded, three ASCII and six committed characters. The
        // line break is not counted.
        QVERIFY2(box.text.startsWith(QStringLiteral(
                     "发现上次未正常关闭时未保存的文稿（录音“talk.wav”，共 15 字，最后修改于 ")),
                 qPrintable(box.text));
        QVERIFY(box.text.endsWith(QStringLiteral("）。是否恢复到文本区？")));
        // Polled, since the restore follows the answer rather than the show.
        QTRY_COMPARE(text(), typed);
        // The journal also brings back the recording the text belonged to, and the caret is put at
        // the end of the restored text.
        QCOMPARE(m_form->player().url(), recording());
        QCOMPARE(memo()->textCursor().position(), typed.size());
        // The new run holds the text; the old journal goes once it does.
        waitUntilJournaled();
        QTRY_VERIFY(!QFile::exists(crashedJournal));
        // The restored text is unsaved in the new run too, so a crash now leaves it to be offered
        // yet again.
        crash();
        watcher.answer = QMessageBox::No;
        watcher.seen.clear();
        startRun();
        QTRY_COMPARE(watcher.seen.size(), 1); // the new run did not end cleanly either
    }

    void noKeepsTheTextInTheListAndAsksNoMore() {
        startRun();
        type("first_run", QStringLiteral("，没有保存"));
        waitUntilJournaled();
        // Nothing was saved and no recording was opened, so the crashed journal holds only typed
        // text.
        crash();
        {
            MessageBoxWatcher watcher(QMessageBox::No);
            startRun();
            QTRY_COMPARE(watcher.seen.size(), 1);
        }
        // Answering No leaves the text area empty, but the journal stays as an idle unsaved text.
        QCOMPARE(text(), QString());
        QCOMPARE(unsavedTexts(), QStringList{QStringLiteral("first_run，没有保存")});
        withUnsavedTextsDialog([&](QDialog* dialog) {
            const QStringList lines = listed(dialog);
            QCOMPARE(lines.size(), 1);
            // The row ends with fields separated by ideographic spaces: the no-recording marker,
            // the count 14 (nine ASCII, one comma, four more characters) and the text itself.
            QVERIFY2(lines.first().endsWith(QStringLiteral("　无录音　14 字　first_run，没有保存")),
                     qPrintable(lines.first()));
            QCOMPARE(dialog->findChild<QPlainTextEdit*>("unsavedTextPreview")->toPlainText(),
                     QStringLiteral("first_run，没有保存"));
        });
        // After a clean close, the journal kept by answering No must not bring the start question
        // back.
        closeWithYes();
        MessageBoxWatcher none;
        startRun();
        QCOMPARE(none.seen.size(), 0);
        QCOMPARE(unsavedTexts(), QStringList{QStringLiteral("first_run，没有保存")});
    }

    void aSavedTextIsNotOffered() {
        startRun();
        openRecording();
        type("saved_", QStringLiteral("文稿"));
        // Saves the transcript; the crash then follows only after the journal has caught up.
        m_form->BitBtn10Click();
        waitUntilJournaled();
        crash();
        MessageBoxWatcher none;
        startRun();
        QCOMPARE(none.seen.size(), 0);
        QCOMPARE(unsavedTexts(), QStringList{});
        // A single journal file is left, the new run's own, so the crashed run's journal was
        // removed rather than listed.
        QVERIFY(QDir(m_journalFolder).entryList({"*.journal"}).size() == 1); // the new run's own
    }

    void closingWithYesKeepsOnlyAnUnsavedText() {
        startRun();
        // No recording is open, so this text has nowhere to be saved.
        type("kept_after_closing", "");
        closeWithYes();
        startRun();
        QCOMPARE(unsavedTexts(), QStringList{"kept_after_closing"});
        // A run whose text was saved leaves nothing behind.
        openRecording();
        type("saved", "");
        m_form->BitBtn10Click();
        closeWithYes();
        QCOMPARE(unsavedTexts(), QStringList{"kept_after_closing"});
        // The saving run's journal is gone after its clean close; only the first run's file is
        // left.
        QCOMPARE(QDir(m_journalFolder).entryList({"*.journal"}).size(), 1);
    }

    void theListRestoresAfterAskingAndKeepsTheReplacedText() {
        startRun();
        type("an_earlier_text", "");
        closeWithYes();
        startRun();
        type("typed_now", "");
        QStringList questions;
        withUnsavedTextsDialog([&](QDialog* dialog) {
            QCOMPARE(listed(dialog).size(), 1);
            // Built inside the dialog's loop, so it catches the replace question the restore
            // button raises.
            MessageBoxWatcher watcher(QMessageBox::No);
            dialog->findChild<QPushButton*>("restoreButton")->click();
            QCOMPARE(watcher.seen.size(), 1);
            QCOMPARE(watcher.seen.first().text, kReplaceQuestion);
            QCOMPARE(text(), QString("typed_now")); // No: nothing changes
            QVERIFY(dialog->isVisible());
            // With Yes, the restore goes ahead and closes the dialog, so the helper does not
            // reject it.
            watcher.answer = QMessageBox::Yes;
            dialog->findChild<QPushButton*>("restoreButton")->click();
            QCOMPARE(watcher.seen.size(), 2);
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(text(), QString("an_earlier_text"));
        waitUntilJournaled();
        // The replaced text becomes an idle unsaved journal of its own, so nothing is lost by
        // restoring over it.
        QTRY_COMPARE(unsavedTexts(), QStringList{"typed_now"});
    }

    void aLoadKeepsTheUnsavedTextItReplaces() {
        writeFile(transcriptFolder() + "/20261201080000.txt", "older transcript");
        startRun();
        // Typed before any recording is open; the load that follows replaces it.
        type("unsaved_before_the_recording", "");
        openRecording();
        QCOMPARE(text(), QString("older transcript"));
        // Forces the write instead of waiting for the next one.
        m_form->journal().flush();
        QTRY_COMPARE(unsavedTexts(), QStringList{"unsaved_before_the_recording"});
    }

    void everyKindOfEditReplaysToTheText() {
        startRun();
        type("hello_world", QStringLiteral("你好"));
        QTextCursor cursor = memo()->textCursor();
        // Selects "llo_w" (positions 2 to 7). X turns "hello_world" into "hexorld", Backspace
        // removes the x, and Delete removes the o, leaving "herld" before the committed
        // characters.
        cursor.setPosition(2);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
        QTest::keyClick(memo(), Qt::Key_X); // replaces a selection
        QTest::keyClick(memo(), Qt::Key_Backspace);
        QTest::keyClick(memo(), Qt::Key_Delete);
        QTest::keyClick(memo(), Qt::Key_Return);                    // a paragraph break
        QTest::keyClick(memo(), Qt::Key_Return, Qt::ShiftModifier); // a line separator
        QTest::keyClick(memo(), Qt::Key_F8);                        // a time mark
        QApplication::clipboard()->setText(QStringLiteral("粘贴的\n两行"));
        QTest::keyClick(memo(), Qt::Key_V, Qt::ControlModifier);
        // Checked once here, then again after undo, redo, select-all delete and the program's own
        // setPlainText and appendPlainText calls, which bypass the keyboard.
        waitUntilJournaled();
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(memo(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(memo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo(), Qt::Key_Delete); // everything
        QCOMPARE(text(), QString());
        type("again", "");
        memo()->setPlainText(QStringLiteral("set whole\n第二行"));
        memo()->appendPlainText("appended");
        waitUntilJournaled();
        // appendPlainText starts a new paragraph, hence the line break before "appended".
        QCOMPARE(readJournalFile(m_form->journal().journalPath()).text,
                 QStringLiteral("set whole\n第二行\nappended"));
    }

    void aFolderThatCannotBeWrittenIsShownAndTypingGoesOn() {
        // A plain file where the journal folder should be.
        writeFile(m_journalFolder, "not a folder");
        startRun();
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        // Polled, because the failed write shows up on the strip only after the journal tries to
        // write.
        QTRY_COMPARE(strip->statusText(), kProblem);
        type("typing_goes_on", "");
        QCOMPARE(text(), QString("typing_goes_on"));
        // Replacing the file with a real folder lets the journal recover. The status must return
        // to the no-recording text within ten seconds, with no restart.
        QVERIFY(QFile::remove(m_journalFolder));
        QVERIFY(QDir().mkpath(m_journalFolder));
        QTRY_COMPARE_WITH_TIMEOUT(strip->statusText(), QString("未加载录音文件"), 10000);
        waitUntilJournaled();
        // A second copy started now leaves the journal of the first, which is written late but
        // locked, alone: nothing is offered, and the first copy's typing still reaches its file.
        const QString journal = m_form->journal().journalPath();
        MessageBoxWatcher none;
        // A second form on the same journal folder, built directly and not through startRun, so
        // m_form stays the first run.
        TMainForm1 second(std::make_unique<FakePlayer>(), m_programDir.filePath("tavrilo"), m_journalFolder);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QTest::qWait(100);
        // No start question: the first run's journal, though written late, is still locked by that
        // run.
        QCOMPARE(none.seen.size(), 0);
        // A clean end of the second copy. The first run keeps typing afterwards, and its journal
        // must still exist and be current.
        second.closeWithoutAsking();
        second.close();
        memo()->setFocus();
        type("_and_more", "");
        waitUntilJournaled();
        QVERIFY(QFile::exists(journal));
    }

    void closingAsksAgainWhenTheUnsavedTextCannotBeKept() {
        writeFile(m_journalFolder, "not a folder");
        startRun();
        QTRY_COMPARE(m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->statusText(), kProblem);
        type("cannot_be_kept", "");
        MessageBoxWatcher watcher(QMessageBox::Yes);
        // The closeUnprotectedQuestion box is answered No and every other box Yes. True is
        // returned each time, so every box is answered at once.
        watcher.onBox = [&](QMessageBox* box) {
            watcher.answer = box->text() == JournalCommands::closeUnprotectedQuestion() ? QMessageBox::No
                                                                                        : QMessageBox::Yes;
            return true;
        };
        // Two boxes: the first, answered Yes, lets closing go on; the second, answered No, cancels
        // it. The form stays visible with its text intact.
        QVERIFY(!m_form->close());
        QCOMPARE(watcher.seen.size(), 2);
        QCOMPARE(watcher.seen[1].text,
                 QStringLiteral("未保存的文字无法保留（恢复文件无法写入）。仍要关闭吗？"));
        QCOMPARE(watcher.seen[1].buttons, (QStringList{"Yes", "No"}));
        QVERIFY(m_form->isVisible());
        QCOMPARE(text(), QString("cannot_be_kept"));
        watcher.onBox = {};
        watcher.answer = QMessageBox::Yes;
        // With every box answered Yes, the same two boxes come again, four in all, and the close
        // succeeds.
        QVERIFY(m_form->close());
        QCOMPARE(watcher.seen.size(), 4);
        m_form.reset();
    }

    void theRecordingIsJournaledBeforeTheLoadedBox() {
        startRun();
        const QString journal = m_form->journal().journalPath();
        bool journaled = false;
        QElapsedTimer waited;
        waited.start();
        MessageBoxWatcher watcher;
        // Each time the box shows, checks whether the journal already names the recording. False
        // is returned until it does or five seconds have passed, and only then is the box
        // answered.
        watcher.onBox = [&](QMessageBox*) {
            journaled = readJournalFile(journal).recordingPath == recording();
            return journaled || waited.elapsed() > 5000;
        };
        m_form->findChild<QAction*>("N8")->trigger();
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY(journaled);
    }

    void theListRestoresATextWithItsOwnRecording() {
        const QString other = m_dir->filePath("rec/other.wav");
        writeFile(other, "RIFF");
        startRun();
        openRecording();
        type("belongs_to_talk", "");
        closeWithYes();
        startRun();
        // Replaces startRun's chooser, so this run first opens other.wav.
        m_form->transcripts().setFileChooser([&](OpenDialog) { return other; });
        openRecording();
        QCOMPARE(m_form->player().url(), other);
        withUnsavedTextsDialog(
            [&](QDialog* dialog) { dialog->findChild<QPushButton*>("restoreButton")->click(); });
        QCOMPARE(text(), QString("belongs_to_talk"));
        QCOMPARE(m_form->player().url(), recording());
        // Saved where it belongs.
        m_form->BitBtn10Click();
        QCOMPARE(QDir(transcriptFolder()).entryList({"*.txt"}).size(), 1);
        QCOMPARE(QDir(m_dir->filePath("rec/other")).entryList({"*.txt"}).size(), 0);
        closeWithYes();

        // Its recording gone: the text comes back, and the strip says where it belonged.
        startRun();
        // This loads the transcript saved above, so selectAll makes the typing replace it wholly.
        openRecording();
        memo()->selectAll();
        type("kept_again", "");
        closeWithYes();
        // Deleted after the clean close, so the kept text's recording no longer exists when it is
        // restored.
        QVERIFY(QFile::remove(recording()));
        startRun();
        m_form->transcripts().setFileChooser([&](OpenDialog) { return other; });
        openRecording();
        withUnsavedTextsDialog([&](QDialog* dialog) {
            // Any box the restore raises here is answered Yes.
            MessageBoxWatcher yes(QMessageBox::Yes);
            dialog->findChild<QPushButton*>("restoreButton")->click();
        });
        QCOMPARE(text(), QString("kept_again"));
        QCOMPARE(m_form->player().url(), other);
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        QTRY_VERIFY2(strip->statusText().contains(QStringLiteral("“talk.wav”，该文件已不存在")),
                     qPrintable(strip->statusText()));
    }

    // Killed just after a save, before the journal said so: the text is in the newest
    // transcript of its recording, and is not offered as unsaved.
    void aTextSavedJustBeforeACrashIsNotOffered() {
        writeFile(transcriptFolder() + "/20261201080000.txt", toGb18030("刚保存的文稿"));
        writeFile(transcriptFolder() + "/20261130080000.txt", toGb18030("更早的文稿"));
        // Writes a crashed journal by hand: the magic header, a record for recording(), and one
        // edit record stamped now that carries text.
        const auto crashed = [&](const QString& name, const QString& text) {
            QByteArray bytes = kJournalMagic.toByteArray() + recordingRecord(recording());
            bytes += editRecord(QDateTime::currentMSecsSinceEpoch(), 0, 0, text);
            writeFile(m_journalFolder + "/" + name, bytes);
        };
        // Its text equals the newest transcript, so it counts as saved: there is no box, and the
        // file is deleted at start.
        crashed("saved.journal", QStringLiteral("刚保存的文稿"));
        {
            MessageBoxWatcher none;
            startRun();
            QCOMPARE(none.seen.size(), 0);
        }
        QVERIFY(!QFile::exists(m_journalFolder + "/saved.journal"));
        crash();
        // Matches only the older transcript, so it is offered. Only the newest transcript counts
        // as saved.
        crashed("older.journal", QStringLiteral("更早的文稿"));
        MessageBoxWatcher watcher(QMessageBox::No);
        startRun();
        QTRY_COMPARE(watcher.seen.size(), 1);
    }

    // A text brought back keeps the time it was last typed, in the list and in the question.
    void aRestoredTextKeepsTheTimeItWasTyped() {
        const QDateTime typed(QDate(2026, 11, 2), QTime(8, 30, 0));
        // A hand-written journal with no recording record; its only edit carries the time it was
        // typed.
        writeFile(m_journalFolder + "/old.journal",
                  kJournalMagic.toByteArray() +
                      editRecord(typed.toMSecsSinceEpoch(), 0, 0, "typed_long_ago"));
        {
            MessageBoxWatcher yes(QMessageBox::Yes);
            startRun();
            QTRY_COMPARE(yes.seen.size(), 1);
        }
        QTRY_COMPARE(text(), QString("typed_long_ago"));
        closeWithYes();
        startRun();
        // After the restore and a clean close, the list row still starts with that edit's time,
        // formatted to seconds.
        withUnsavedTextsDialog([&](QDialog* dialog) {
            QVERIFY2(listed(dialog).first().startsWith("2026-11-02 08:30:00"),
                     qPrintable(listed(dialog).first()));
        });
    }

    void aFileSizeLimitIsShownAndTheJournalCatchesUp() {
        // Writes beyond the limit fail with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        startRun();
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        type("before_the_limit_", "");
        waitUntilJournaled();
        const QString journal = m_form->journal().journalPath();
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // The limit as it was, put back below to let the journal recover.
        const rlimit unlimited = limit;
        // The cap is 64 bytes past the journal's current size. Twenty more calls of sixteen
        // characters each cannot fit, so a write must fail.
        limit.rlim_cur = rlim_t(QFileInfo(journal).size() + 64);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        for (int i = 0; i < 20; ++i)
            type("more_and_more_", QStringLiteral("文字"));
        const QString typed = text();
        QTRY_COMPARE(strip->statusText(), kProblem);
        // A failed journal write must not touch the text area.
        QCOMPARE(text(), typed);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
        QTRY_COMPARE_WITH_TIMEOUT(strip->statusText(), QString("未加载录音文件"), 10000);
        // Once writing works again, the journal replays to the whole text, including everything
        // typed while it was failing.
        QCOMPARE(readJournalFile(journal).text, typed);
    }

    // Killed while playing on from the place the clean run before had kept, before this run's
    // places reached their file: the text comes back with the place it had, and Ctrl+J goes
    // there, not to that older place.
    void aRecoveredTextComesBackWithItsPlace() {
        writeFile(transcriptFolder() + "/20261201080000.txt", toGb18030("甲：上次的回答，都记得。"));
        // A place entry for recording() dated an hour before, standing for what an earlier clean
        // run kept in the places file.
        const QByteArray placesOfTheCleanRun =
            recentRecordingsBytes({{recording(), 630, 7, QDateTime::currentMSecsSinceEpoch() - 3600 * 1000}});
        writeFile(placesFile(), placesOfTheCleanRun);
        startRun();
        openRecording();
        // The FakePlayer reports playing at 1500.5 seconds, which the journal records as the
        // place.
        player().state = MediaPlayer::Playing;
        player().position = 1500.5;
        memo()->moveCursor(QTextCursor::End);
        type("\n", QStringLiteral("乙：我们会选"));
        // The typist went back a little to mend a word, and stopped there.
        memo()->moveCursor(QTextCursor::Left);
        type("", QStringLiteral("先"));
        // The caret sits just after the inserted character, mid-line, not at the end of the text.
        const int caret = memo()->textCursor().position();
        const QString typed = text();
        waitUntilJournaled();
        crash();
        // Rewritten after the crash, so the places file holds only the older entry and the place
        // can come only from the journal.
        writeFile(placesFile(), placesOfTheCleanRun);

        MessageBoxWatcher yes(QMessageBox::Yes);
        startRun();
        QTRY_COMPARE(yes.seen.size(), 1);
        QTRY_COMPARE(text(), typed);
        QCOMPARE(player().url(), recording());
        // 1500.5 seconds shows as 00:25:00, so the note comes from the journal's place and not
        // from the places file.
        QVERIFY2(note().contains(QStringLiteral("上次听到 00:25:00（Ctrl+J 继续）")), qPrintable(note()));
        QTest::keyClick(memo(), Qt::Key_J, Qt::ControlModifier);
        // Ctrl+J leaves the player paused at the journaled position and puts the caret back where
        // the typing stopped, without touching the text.
        QCOMPARE(player().state, int(MediaPlayer::Paused));
        QCOMPARE(player().position, 1500.5);
        QCOMPARE(memo()->textCursor().position(), caret);
        QCOMPARE(text(), typed);
    }

    // A draft's times are kept beside the journal: a text recovered after a kill keeps them; a
    // times file that was damaged meanwhile brings the text back without times, with a note.
    void aRecoveredTextKeepsItsTimes_data() {
        // An empty value means the kept times file is left as written; any other value overwrites
        // it after the crash.
        QTest::addColumn<QByteArray>("sideFile"); // written over the kept one; empty: left as kept
        QTest::addColumn<bool>("timesKept");
        QTest::addColumn<QString>("stripNote");
        QTest::newRow("kept") << QByteArray() << true << QString();
        QTest::newRow("damaged") << QByteArray(
                                        "TAVRILO-TIMES 1\nchecked none\n0123456789abcdef d100\nend 0\n")
                                 << false << timesFileNote(TimesFileProblem::Damaged);
        QTest::newRow("foreign") << QByteArray("not the times of any text") << false
                                 << timesFileNote(TimesFileProblem::Foreign);
    }
    void aRecoveredTextKeepsItsTimes() {
        QFETCH(QByteArray, sideFile);
        QFETCH(bool, timesKept);
        QFETCH(QString, stripNote);
        startRun();
        typeADraft();
        const std::vector<CharTime> times = timesOfText();
        const QString typed = text();
        const QString journal = m_form->journal().journalPath();
        waitUntilJournaled();
        // Written within a few seconds of the change, while the run goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!readJournalTimes(journal).isEmpty(), 15000);
        crash();
        // Overwritten only after the run has written it, so the damage happens between runs.
        if (!sideFile.isEmpty())
            writeFile(journalTimesPath(journal), sideFile);

        MessageBoxWatcher yes(QMessageBox::Yes);
        startRun();
        QTRY_COMPARE(yes.seen.size(), 1);
        QTRY_COMPARE(text(), typed);
        // Without times, every character gets a default-constructed CharTime, one per character.
        QCOMPARE(timesOfText(), timesKept ? times : std::vector<CharTime>(times.size()));
        // When times are kept, the note must not carry the times wording at all. Otherwise it must
        // carry the note for the given problem.
        QVERIFY2(stripNote.isEmpty() ? !note().contains(QStringLiteral("时间信息"))
                                     : note().contains(stripNote),
                 qPrintable(note()));
        QCOMPARE(yes.seen.size(), 1); // no error box
        // The recovered journal went with its times; this run keeps them now.
        QTRY_VERIFY(!QFile::exists(journal));
        QVERIFY(!QFile::exists(journalTimesPath(journal)));
        if (timesKept)
            QTRY_VERIFY_WITH_TIMEOUT(!readJournalTimes(m_form->journal().journalPath()).isEmpty(), 15000);
    }

    // Listening without typing moves the place too; the journal follows it.
    void thePlaceIsJournaledWhileListening() {
        startRun();
        openRecording();
        const QString journal = m_form->journal().journalPath();
        player().state = MediaPlayer::Playing;
        player().position = 42;
        // The place is the player's position paired with 0, followed within the polling time while
        // only listening.
        QTRY_COMPARE(readJournalFile(journal).place, (std::optional<JournalPlace>{{42, 0}}));
        player().position = 57.5;
        QTRY_COMPARE(readJournalFile(journal).place, (std::optional<JournalPlace>{{57.5, 0}}));
    }

    // Closed cleanly the moment after the draft came in: its times wait with the text in the list
    // and come back with it; a clean end with nothing unsaved leaves no times behind.
    void aTextKeptAtCloseComesBackWithItsTimes() {
        startRun();
        typeADraft();
        const std::vector<CharTime> times = timesOfText();
        const QString typed = text();
        const QString kept = m_form->journal().journalPath();
        // closeWithoutAsking followed by close() is a clean end with no box, right after the
        // draft, with no wait.
        m_form->closeWithoutAsking();
        QVERIFY(m_form->close());
        m_form.reset();
        // The times are already on disk once close() returns.
        QVERIFY(!readJournalTimes(kept).isEmpty());

        startRun();
        withUnsavedTextsDialog(
            [&](QDialog* dialog) { dialog->findChild<QPushButton*>("restoreButton")->click(); });
        QCOMPARE(text(), typed);
        QCOMPARE(timesOfText(), times);
        // Restoring moves the times into this run, so the kept times file goes.
        QTRY_VERIFY(!QFile::exists(journalTimesPath(kept)));

        const QString current = m_form->journal().journalPath();
        QTRY_VERIFY(!readJournalTimes(current).isEmpty());
        // An empty text at a clean end leaves neither a journal nor a times file.
        memo()->clear();
        m_form->closeWithoutAsking();
        QVERIFY(m_form->close());
        m_form.reset();
        QVERIFY(!QFile::exists(current));
        QVERIFY(!QFile::exists(journalTimesPath(current)));
    }

    // Closed cleanly the moment after typing (the desktop session ending): the text waits in the
    // list with the place it had, and comes back with it, though the recording was played
    // elsewhere since.
    void aTextKeptAtCloseComesBackWithItsPlace() {
        startRun();
        openRecording();
        player().state = MediaPlayer::Playing;
        // The place 321.5 seconds shows later as 00:05:21.
        player().position = 321.5;
        type("kept_with_its_place", "");
        QTextCursor cursor = memo()->textCursor();
        // The caret is moved to 4 before the clean end, so Ctrl+J can later be checked against it.
        cursor.setPosition(4);
        memo()->setTextCursor(cursor);
        m_form->closeWithoutAsking();
        QVERIFY(m_form->close());
        m_form.reset();

        startRun();
        openRecording();
        player().state = MediaPlayer::Playing;
        // This run's own place, 10 seconds, which the reopened recording shows until the kept text
        // is restored.
        player().position = 10;
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).place,
                     (std::optional<JournalPlace>{{10, 0}}));
        const QString other = m_dir->filePath("rec/other.wav");
        writeFile(other, "RIFF");
        m_form->transcripts().setFileChooser([&](OpenDialog) { return other; });
        // Playing another recording and coming back to talk.wav shows talk's latest place, the 10
        // seconds of this run.
        openRecording();
        m_form->transcripts().setFileChooser([&](OpenDialog) { return recording(); });
        openRecording();
        QVERIFY2(note().contains(QStringLiteral("上次听到 00:00:10（Ctrl+J 继续）")), qPrintable(note()));
        withUnsavedTextsDialog(
            [&](QDialog* dialog) { dialog->findChild<QPushButton*>("restoreButton")->click(); });
        QCOMPARE(text(), QString("kept_with_its_place"));
        // The restored text brings back its own place, replacing the newer one in the note. Ctrl+J
        // then pauses there with the caret at 4.
        QVERIFY2(note().contains(QStringLiteral("上次听到 00:05:21（Ctrl+J 继续）")), qPrintable(note()));
        QTest::keyClick(memo(), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(player().state, int(MediaPlayer::Paused));
        QCOMPARE(player().position, 321.5);
        QCOMPARE(memo()->textCursor().position(), 4);
    }

    // The question names the recording the text belongs to; its folder too where another unsaved
    // text belongs to a recording of the same name elsewhere.
    void theQuestionNamesTheRecording_data() {
        QTest::addColumn<QString>("otherRecording");
        QTest::addColumn<QString>("named");
        QTest::newRow("alone") << QString() << QStringLiteral("录音“talk.wav”");
        QTest::newRow("another recording")
            << QStringLiteral("rec/other.wav") << QStringLiteral("录音“talk.wav”");
        QTest::newRow("the same name in another folder")
            << QStringLiteral("甲组/talk.wav") << QStringLiteral("录音“%1”");
    }
    void theQuestionNamesTheRecording() {
        QFETCH(QString, otherRecording);
        QFETCH(QString, named);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Hand-written journals with one three-character edit, named for a recording and stamped
        // with the given time.
        const auto crashed = [&](const QString& name, const QString& recordingPath, qint64 time) {
            writeFile(m_journalFolder + "/" + name, kJournalMagic.toByteArray() +
                                                        recordingRecord(recordingPath) +
                                                        editRecord(time, 0, 0, QStringLiteral("未保存")));
        };
        crashed("newest.journal", recording(), now);
        if (!otherRecording.isEmpty())
            crashed("older.journal", m_dir->filePath(otherRecording), now - 60000);
        MessageBoxWatcher no(QMessageBox::No);
        startRun();
        QTRY_COMPARE(no.seen.size(), 1);
        const QString expected = QStringLiteral("发现上次未正常关闭时未保存的文稿（%1，共 3 字，最后修改于 ")
                                     .arg(named.arg(QDir::toNativeSeparators(recording())));
        QVERIFY2(no.seen.first().text.startsWith(expected), qPrintable(no.seen.first().text));
    }

    void aDamagedOrForeignFileIsSkipped() {
        // Carries the journal magic but cannot be read; it is neither offered nor listed.
        writeFile(m_journalFolder + "/broken.journal", kJournalMagic.toByteArray() + "\x01garbage");
        writeFile(m_journalFolder + "/other.journal", "someone else's file");
        writeFile(m_journalFolder + "/notes.txt", "not ours");
        MessageBoxWatcher none;
        startRun();
        QCOMPARE(none.seen.size(), 0);
        // A file without the magic, and a file with another extension, are left untouched.
        QVERIFY(QFile::exists(m_journalFolder + "/other.journal"));
        QVERIFY(QFile::exists(m_journalFolder + "/notes.txt"));
        withUnsavedTextsDialog([&](QDialog* dialog) { QCOMPARE(listed(dialog), QStringList{}); });
    }
};

// QTEST_MAIN supplies the application object and runs the private slots. The moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(JournalWindowTest)
#include "journal_window_test.moc"
