// The time-savers in the window, over the fake player: each key typed into the text area, the
// notes of the player strip, the replay loop's turns, type-to-pause and what counts as typing,
// the time mark every few minutes, and the dialog 听打工具 with the file.
#include "keys/global_keys.h"
#include "pedal/pedal_watcher.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"
#include "transcripts/transcript_commands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Each test works on a fresh window over a fake player. Helpers send keys through the window, send
// input-method text straight to the text area, and read back the text, the strip's notes and the
// player's recorded calls.
class ToolsWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file, the recordings' paths and the path handed to the window, so no test
    // touches real files.
    QTemporaryDir m_dir;
    // Owns the window, which owns the player. The window is reset in cleanup and rebuilt in
    // openWindow.
    std::unique_ptr<TMainForm1> m_form;
    // Points into the player the window now owns. It is valid only while m_form lives, and
    // openWindow sets it again on each rebuild.
    FakePlayer* m_player = nullptr;
    // The text area, found by its object name. It is set again on each openWindow.
    QPlainTextEdit* m_memo = nullptr;

    QString settingsPath() const { return m_dir.filePath("Time.ini"); }
    // Keys go to the window handle rather than to a widget, so they pass through focus and any
    // window-wide shortcut as a real key press would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }
    // Sends a committed input-method event, the way an input method hands over finished text. It
    // goes straight to the text area with no key events.
    void type(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(m_memo, &event);
    }
    // Pinyin under the caret, nothing in the text yet.
    void compose(const QString& pinyin) {
        // A preedit string with no attributes and no commit, so the text stays unchanged while the
        // composition shows.
        QInputMethodEvent event(pinyin, {});
        QApplication::sendEvent(m_memo, &event);
    }
    // The window again, over a settings file with these lines in its section 听打.
    void reopen(const QString& listening) {
        // The window must be closed before the file is rewritten and read again by the new window.
        // cleanup returns early when there is no window.
        cleanup();
        // The step settings come first, then the section header. Both are encoded as GB18030 with
        // CRLF line ends, so the given lines must end in CRLF too.
        writeFile(settingsPath(), stepSettings() + toGb18030(QStringLiteral("[听打]\r\n") + listening));
        openWindow();
    }
    void openWindow() {
        // The raw pointer is taken before the player is moved into the window, since afterwards
        // only the window holds it.
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        // Keys sent to the window handle only reach the text area once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }
    // A recording playing at that position.
    void playing(double position) {
        // The position is loaded while paused and only then marked as playing.
        loadRecording(position);
        m_player->state = MediaPlayer::Playing;
        // Clearing here means later checks see only the calls made after this point.
        m_player->calls.clear();
    }
    void clickStrip(const QString& button) {
        // Clicks every tool button whose tooltip equals the given text. If nothing matches,
        // nothing is clicked.
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        for (QToolButton* candidate : strip->findChildren<QToolButton*>())
            if (candidate->toolTip() == button)
                candidate->click();
    }
    QString text() const { return m_memo->toPlainText(); }
    QString notes() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    void loadRecording(double position) {
        // The URL is set directly with no file behind it, so nothing is opened or reported. The
        // recording is then paused at the given position and is 600 seconds long.
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = position;
        m_player->setDuration(600);
    }
    QStringList playerCalls() const {
        QStringList calls = m_player->calls;
        // Position, state and volume reads are dropped, so comparisons see only commands such as
        // seeks, plays and pauses.
        calls.removeIf([](const QString& call) {
            return call == "position" || call == "state" || call.startsWith("volume");
        });
        return calls;
    }

private slots:
    // Runs once before all tests.
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        // Each test starts from the step settings alone, with no 听打 section. The defaults
        // therefore hold unless a test calls reopen.
        writeFile(settingsPath(), stepSettings());
        openWindow();
    }

    void cleanup() {
        if (!m_form)
            return;
        // Closes without the question about unsaved text, so no modal box blocks the teardown.
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void phraseKeys_data() {
        // Each row gives the text before, the selection as anchor and caret, the digit pressed
        // with Ctrl, and the text expected after.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("a label at a line's start") << "" << 0 << 0 << Qt::Key_1 << "问：";
        QTest::newRow("a label in a line begins a new one") << "你好" << 2 << 2 << Qt::Key_2 << "你好\n答：";
        // The selection runs from 1 to 3. It is replaced, and since the caret then sits mid-line
        // after 你, the label begins a new line.
        QTest::newRow("a label in place of a selection") << "你好吗" << 1 << 3 << Qt::Key_1 << "你\n问：";
        // The selection starts at the line's start, so the label replaces it with no line break.
        QTest::newRow("a label at the start of a selection") << "你好" << 0 << 2 << Qt::Key_2 << "答：";
        // Ctrl+3 has no phrase by default, so the text stays as it was.
        QTest::newRow("an empty phrase types nothing") << "你好" << 2 << 2 << Qt::Key_3 << "你好";
    }
    void phraseKeys() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(int, selectionEnd);
        QFETCH(Qt::Key, key);
        QFETCH(QString, after);
        m_memo->setPlainText(before);
        QTextCursor cursor = m_memo->textCursor();
        // The first setPosition moves the anchor and the second moves only the caret. Equal values
        // leave nothing selected.
        cursor.setPosition(caret);
        cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
        press(key, Qt::ControlModifier);
        QCOMPARE(text(), after);
        // The line break is the one typing makes: a paragraph of its own.
        QCOMPARE(m_memo->document()->blockCount(), after.count('\n') + 1);
    }

    // F7 types the label of the speaker other than the last one. After 答 it gives 问, and after 问
    // it gives 答.
    void theOtherSpeaker() {
        type("hello");
        press(Qt::Key_1, Qt::ControlModifier);
        type("abc");
        press(Qt::Key_2, Qt::ControlModifier);
        type("def");
        press(Qt::Key_F7);
        QCOMPARE(text(), QStringLiteral("hello\n问：abc\n答：def\n问："));
        type("ghi");
        press(Qt::Key_F7);
        QCOMPARE(text(), QStringLiteral("hello\n问：abc\n答：def\n问：ghi\n答："));
    }

    void unclearMarks() {
        // With no recording the mark carries 00:00:00.
        press(Qt::Key_F6); // without a recording
        // Marks sit two seconds behind the position, rounded down to a whole second. For example,
        // 85.9 less 2 is 83.9, which gives 00:01:23.
        loadRecording(85.9);
        press(Qt::Key_F6);
        QCOMPARE(text(), QStringLiteral("[听不清 00:00:00][听不清 00:01:23]"));
        // The count stands before the lasting note that the text is not saved.
        QTRY_COMPARE(notes(), QStringLiteral("听不清：2 处 未保存"));

        // Ctrl+F6 from the start: each mark selected in turn, played from its time.
        m_memo->moveCursor(QTextCursor::Start);
        // Only the calls from the Ctrl+F6 steps are compared.
        m_player->calls.clear();
        press(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:00:00]"));
        press(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:01:23]"));
        // Each selected mark seeks to its own time and plays. The first mark gives 0 and the
        // second gives 83.
        QCOMPARE(playerCalls(), (QStringList{"seek 0", "play", "seek 83", "play"}));
        press(Qt::Key_F6, Qt::ControlModifier);
        // Past the last mark the strip shows a message between the count and the unsaved note.
        // That message is gone again within five seconds.
        QCOMPARE(notes(), QStringLiteral("听不清：2 处 后面没有听不清标记。 未保存"));
        QTRY_COMPARE_WITH_TIMEOUT(notes(), QStringLiteral("听不清：2 处 未保存"), 5000);
        // Shift+F6 goes back.
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:00:00]"));
        press(Qt::Key_F6, Qt::ShiftModifier);
        // Before the first mark, Shift+F6 gives the matching message.
        QCOMPARE(notes(), QStringLiteral("听不清：2 处 前面没有听不清标记。 未保存"));

        // A double-click on the word of a mark plays from its time.
        m_player->calls.clear();
        QTextCursor word = m_memo->textCursor();
        // The first mark is 14 characters long, so the second spans 14 to 28, and position 20
        // falls inside its word.
        word.setPosition(20);
        const QPoint at = m_memo->cursorRect(word).center();
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, {}, at);
        // Only the last two calls are compared, since the double-click may cause calls before the
        // seek.
        QCOMPARE(playerCalls().mid(playerCalls().size() - 2), (QStringList{"seek 83", "play"}));
        // The caret after the mark, nothing selected: the next key typed keeps the mark.
        QCOMPARE(m_memo->textCursor().selectionStart(), 28);
        QCOMPARE(m_memo->textCursor().selectionEnd(), 28);

        // An empty text has no marks and nothing unsaved, so the strip shows no notes.
        m_memo->clear();
        QTRY_COMPARE(notes(), QString());
    }

    void theReplayLoop() {
        // F2 loops the five seconds before the position. For example, 83 gives a seek to 78 and a
        // loop from 00:01:18 to 00:01:23.
        loadRecording(83.0);
        press(Qt::Key_F2);
        QCOMPARE(playerCalls(), (QStringList{"seek 78", "play"}));
        QCOMPARE(notes(), QStringLiteral("重听 00:01:18–00:01:23"));
        // Playback reaches the end of the loop: back to its start, again and again.
        m_player->calls.clear();
        // A position just past 83 is the loop's end, so the loop seeks back to 78 and plays.
        m_player->position = 83.1;
        QTRY_COMPARE(playerCalls(), (QStringList{"seek 78", "play"}));
        m_player->calls.clear();
        // A position inside the loop must not trigger any seek.
        m_player->position = 80;
        QTest::qWait(400);
        QCOMPARE(playerCalls(), QStringList{});
        // F2 again: playback goes on from where it is.
        press(Qt::Key_F2);
        QCOMPARE(notes(), QString());
        m_player->position = 90;
        QTest::qWait(400);
        QCOMPARE(playerCalls(), QStringList{});

        // A step ends it, and steps as ever.
        press(Qt::Key_F2);
        QCOMPARE(notes(), QStringLiteral("重听 00:01:25–00:01:30"));
        m_player->calls.clear();
        press(Qt::Key_F9);
        QCOMPARE(notes(), QString());
        m_player->position = 95;
        QTest::qWait(400);
        // After F9 ends the loop, passing 90 must not jump back to the loop's start at 85.
        QVERIFY(!playerCalls().contains("seek 85"));

        // The toggle key ends it too, and pauses.
        press(Qt::Key_F2);
        m_player->calls.clear();
        // Space pauses even though the loop was running, and the loop's note goes away.
        press(Qt::Key_Space);
        QCOMPARE(notes(), QString());
        QCOMPARE(playerCalls(), QStringList{"pause"});
    }

    // Playback stopped or paused inside the loop by the strip's buttons stays so, and a recording
    // opened while the loop runs plays on its own: the loop ends each time.
    void whatEndsTheLoop_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the strip's pause") << "暂停";
        QTest::newRow("the strip's stop") << "停止";
        QTest::newRow("another recording opened") << "打开";
    }
    void whatEndsTheLoop() {
        QFETCH(QString, how);
        loadRecording(83.0);
        press(Qt::Key_F2);
        QCOMPARE(notes(), QStringLiteral("重听 00:01:18–00:01:23"));
        // 80 lies inside the loop from 78 to 83.
        m_player->position = 80;
        if (how == "打开") {
            const QString other = m_dir.filePath("other.wav");
            writeFile(other, "RIFF");
            // The file chooser is replaced so that opening needs no real dialog and returns the
            // other path.
            m_form->transcripts().setFileChooser([other](OpenDialog) { return other; });
            MessageBoxWatcher loaded;
            m_form->findChild<QAction*>("N8")->trigger();
            // Opening the new recording shows exactly one message box, which the watcher takes.
            QCOMPARE(loaded.seen.size(), 1);
            QCOMPARE(m_player->url(), other);
        } else {
            auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
            for (QToolButton* button : strip->findChildren<QToolButton*>())
                if (button->toolTip() == how)
                    button->click();
        }
        // Whatever state the action left is kept, and the loop must not change it in the next 400
        // ms.
        const int state = m_player->state;
        m_player->calls.clear();
        QTest::qWait(400);
        QCOMPARE(playerCalls(), QStringList{});
        QCOMPARE(m_player->state, state);
        QCOMPARE(notes(), QString());
        // Past the old loop's end nothing brings playback back either.
        m_player->position = 84;
        QTest::qWait(200);
        QCOMPARE(playerCalls(), QStringList{});
    }

    void theSlowSpeedAndBack() {
        loadRecording(10);
        auto* speed = m_form->findChild<QDoubleSpinBox*>("RzSpinEdit1");
        // One Ctrl+Up step takes the speed from 1.0 to 1.1.
        press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(speed->text(), QString("1.1"));
        press(Qt::Key_F3);
        // F3 switches to 0.6 and sets the player's rate to match. A second F3 restores the speed
        // that was set before.
        QCOMPARE(speed->text(), QString("0.6"));
        QCOMPARE(m_player->rate, 0.6);
        press(Qt::Key_F3);
        QCOMPARE(speed->text(), QString("1.1"));
        QCOMPARE(m_player->rate, 1.1);
        press(Qt::Key_F3);
        press(Qt::Key_Up, Qt::ControlModifier); // steps from whatever is set
        // Ctrl+Up steps from the current speed, so 0.6 becomes 0.7.
        QCOMPARE(speed->text(), QString("0.7"));
    }

    void paragraphMarks_data() {
        QTest::addColumn<bool>("enterToggles");
        QTest::newRow("Enter types the line break") << false;
        QTest::newRow("F1 types it") << true;
    }
    void paragraphMarks() {
        QFETCH(bool, enterToggles);
        // The file gets the paragraph-mark line after the window opened, with no reopen.
        writeFile(settingsPath(), stepSettings() + toGb18030("[听打]\r\nhuanhangbiaoshi=1\r\n"));
        if (enterToggles)
            m_form->findChild<QRadioButton*>("RadioButton2")->click();
        m_memo->setFocus();
        loadRecording(4.2);
        type("abc");
        // The break is marked with the position less two seconds. For example, 4.2 gives 2.2,
        // which shows as 00:00:02.
        press(enterToggles ? Qt::Key_F1 : Qt::Key_Return);
        type("def");
        QCOMPARE(text(), QStringLiteral("abc\n-00:00:02-def"));
        // A speaker label's line break and F7 are marked too; pasted text is not.
        press(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(text(), QStringLiteral("abc\n-00:00:02-def\n-00:00:02-答："));
        QApplication::clipboard()->setText("x\ny");
        press(Qt::Key_V, Qt::ControlModifier);
        // The pasted line break gets no mark. Only the end is checked, since the marks before it
        // are covered above.
        QVERIFY(text().endsWith(QStringLiteral("答：x\ny")));
    }

    // Without the settings, Enter and F1 type line breaks as they always did.
    void noMarksByDefault() {
        // The position is loaded, so only the missing setting can explain the lack of marks.
        loadRecording(30);
        type("abc");
        press(Qt::Key_Return);
        type("def");
        // Without the 听打 section, Enter types a plain line break with no mark.
        QCOMPARE(text(), QStringLiteral("abc\ndef"));
    }

    // While the recording plays, whatever changes the text by typing pauses it at once: a
    // committed character, a deletion, a line break, F1's character, a paste, and an input
    // method's composition before anything is in the text. Caret moves, selections, copying, the
    // program's command keys and the global keys change nothing of playback; nor does typing
    // inside the replay loop, or with the setting off.
    void whatPausesPlayback_data() {
        // Each row gives a named action, whether type-to-pause is on, and whether a pause is
        // expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("pauses");
        QTest::newRow("a character committed") << "commit" << true << true;
        QTest::newRow("pinyin composing") << "compose" << true << true;
        QTest::newRow("a key's character") << "key" << true << true;
        QTest::newRow("Backspace") << "Backspace" << true << true;
        QTest::newRow("Enter") << "Enter" << true << true;
        QTest::newRow("F1 types a space") << "F1" << true << true;
        QTest::newRow("Ctrl+V") << "paste" << true << true;
        // The caret is at the end, so Delete removes nothing and the text does not change.
        QTest::newRow("Delete at the end: nothing deleted") << "Delete" << true << false;
        QTest::newRow("a caret move") << "Left" << true << false;
        QTest::newRow("a selection") << "Shift+Left" << true << false;
        QTest::newRow("Ctrl+C") << "copy" << true << false;
        QTest::newRow("F8 writes a mark") << "F8" << true << false;
        QTest::newRow("F6 writes an unclear mark") << "F6" << true << false;
        QTest::newRow("Ctrl+1 types a phrase") << "Ctrl+1" << true << false;
        QTest::newRow("Ctrl+Up speeds up") << "Ctrl+Up" << true << false;
        QTest::newRow("the global time mark") << "global mark" << true << false;
        // F2 starts the loop first. Text typed while it runs must not pause.
        QTest::newRow("typing inside the replay loop") << "loop, commit" << true << false;
        QTest::newRow("the setting off") << "commit" << false << false;
    }
    void whatPausesPlayback() {
        QFETCH(QString, action);
        QFETCH(bool, on);
        QFETCH(bool, pauses);
        // The whole window is rebuilt so it reads the setting from the file.
        reopen(on ? "dazizanting=1\r\n" : "dazizanting=0\r\n");
        // The text is set before playing clears the calls, so this setup does not count.
        m_memo->setPlainText(QStringLiteral("你好世界"));
        // The caret goes to the end so that Delete has nothing to delete and Backspace removes 界.
        m_memo->moveCursor(QTextCursor::End);
        playing(30);
        if (action == "commit") {
            type(QStringLiteral("好"));
        } else if (action == "compose") {
            compose("hao");
        } else if (action == "key") {
            // A plain key press, not an input-method commit.
            QTest::keyClick(m_form->windowHandle(), Qt::Key_A);
        } else if (action == "Backspace") {
            press(Qt::Key_Backspace);
        } else if (action == "Enter") {
            press(Qt::Key_Return);
        } else if (action == "F1") {
            press(Qt::Key_F1);
        } else if (action == "paste") {
            QApplication::clipboard()->setText(QStringLiteral("粘贴"));
            press(Qt::Key_V, Qt::ControlModifier);
        } else if (action == "Delete") {
            press(Qt::Key_Delete);
        } else if (action == "Left") {
            press(Qt::Key_Left);
        } else if (action == "Shift+Left") {
            press(Qt::Key_Left, Qt::ShiftModifier);
        } else if (action == "copy") {
            press(Qt::Key_C, Qt::ControlModifier);
        } else if (action == "F8") {
            press(Qt::Key_F8);
        } else if (action == "F6") {
            press(Qt::Key_F6);
        } else if (action == "Ctrl+1") {
            press(Qt::Key_1, Qt::ControlModifier);
        } else if (action == "Ctrl+Up") {
            press(Qt::Key_Up, Qt::ControlModifier);
        } else if (action == "global mark") {
            m_form->runGlobalKey(GlobalCommand::TimeMark);
        } else if (action == "loop, commit") {
            press(Qt::Key_F2);
            type(QStringLiteral("好"));
        }
        // Both the recorded call and the player's state must agree.
        QCOMPARE(playerCalls().contains("pause"), pauses);
        QCOMPARE(m_player->state, pauses ? int(MediaPlayer::Paused) : int(MediaPlayer::Playing));
        // The strip says that it is on.
        QCOMPARE(notes().contains(QStringLiteral("边打边停")), on);
    }

    // Once the typing has rested for the delay, playback plays on, going back by the automatic
    // rewind; every key starts the rest again.
    void playsOnOnceTheTypingRests() {
        // The delay is 300 ms and the rewind 2 seconds, so typing at 30 plays on from 28.
        reopen("dazizanting=1\r\nhuifuyanchi=300\r\nzidonghuitui=2\r\n");
        playing(30);
        type(QStringLiteral("好"));
        QCOMPARE(playerCalls(), QStringList{"pause"});
        // The waits of 200 ms each stay under the 300 ms delay, so the composition and the next
        // commit each start the rest again before playback resumes.
        QTest::qWait(200);
        compose("de");
        QTest::qWait(200);
        type(QStringLiteral("的"));
        // The rest is timed from the last commit on, since that is where the delay starts.
        QElapsedTimer rest;
        rest.start();
        QTest::qWait(200);
        // After 200 ms the delay has not run out, so the pause is still the only call.
        QCOMPARE(playerCalls(), QStringList{"pause"});
        QTRY_COMPARE(playerCalls(), (QStringList{"pause", "seek 28", "play"}));
        // The bound is 10 ms below 300 to allow for timer slack.
        QVERIFY2(rest.elapsed() >= 290, qPrintable(QString::number(rest.elapsed())));
        QCOMPARE(text(), QStringLiteral("好的"));
        // Typed while it plays again: paused again.
        type(QStringLiteral("。"));
        // A character typed while playing again pauses once more, so the last call is a new pause.
        QCOMPARE(playerCalls().last(), QString("pause"));
    }

    // A pause that the typist made, or took over, is never played on: the toggle key, the foot
    // pedal, the strip's buttons, a step, go-to, the way back to the last place.
    void theTypistsPauseStays_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the toggle key plays, and pauses again") << "Space";
        QTest::newRow("the pedal held and let go") << "pedal";
        QTest::newRow("the strip's pause") << "暂停";
        QTest::newRow("the strip's stop") << "停止";
        QTest::newRow("a step back, then the toggle key") << "F9";
        QTest::newRow("a new recording") << "open";
        QTest::newRow("Ctrl+J, back to the last place") << "Ctrl+J";
    }
    void theTypistsPauseStays() {
        QFETCH(QString, how);
        // The delay is 300 ms. The wait of 700 ms below is more than twice that, so any resume
        // would have shown by then.
        reopen("dazizanting=1\r\nhuifuyanchi=300\r\n");
        playing(30);
        type(QStringLiteral("好"));
        QCOMPARE(m_player->state, int(MediaPlayer::Paused));
        if (how == "Space") {
            press(Qt::Key_Space);
            QCOMPARE(m_player->state, int(MediaPlayer::Playing));
            press(Qt::Key_Space);
        } else if (how == "pedal") {
            // The middle pedal holds to play.
            emit m_form->pedalWatcher().pedalsChanged(0b010);
            QCOMPARE(m_player->state, int(MediaPlayer::Playing));
            // 0 means all pedals are let go, which pauses again.
            emit m_form->pedalWatcher().pedalsChanged(0);
        } else if (how == "F9") {
            press(Qt::Key_F9);
            QCOMPARE(m_player->state, int(MediaPlayer::Playing));
            press(Qt::Key_Space);
        } else if (how == "open") {
            // setUrl is used here, unlike loadRecording. The new recording is paused by hand.
            m_player->setUrl(m_dir.filePath("other.wav"));
            m_player->state = MediaPlayer::Paused;
        } else if (how == "Ctrl+J") {
            press(Qt::Key_J, Qt::ControlModifier);
        } else {
            clickStrip(how);
        }
        // Each action must leave playback not playing. The state is then held for comparison after
        // the wait.
        const int state = m_player->state;
        QVERIFY(state != MediaPlayer::Playing);
        m_player->calls.clear();
        // The wait of 700 ms lets the 300 ms resume delay run out more than twice.
        QTest::qWait(700);
        QCOMPARE(playerCalls(), QStringList{});
        QCOMPARE(m_player->state, state);
    }

    // A time mark at the typed end of a sentence, once the position has passed the minutes
    // since the last mark before the caret; with the mark at each new paragraph, one mark.
    void periodicMarks_data() {
        // Each row gives the settings lines, the text before with the caret at its end, the
        // position, the steps typed, and the text expected.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<double>("position");
        QTest::addColumn<QStringList>("typing");
        QTest::addColumn<QString>("after");
        const QString everyMinute = "dingshibiaoshi=1\r\n";
        const QString withParagraphs = "dingshibiaoshi=1\r\nhuanhangbiaoshi=1\r\n";
        QTest::newRow("a minute in: the 。 gets its mark")
            << everyMinute << "" << 75.0 << QStringList{"abc", "。", "def"} << "abc。-00:01:13-def";
        QTest::newRow("a word ending in ！ committed")
            << everyMinute << "" << 75.0 << QStringList{"好的！"} << "好的！-00:01:13-";
        // 50 less 2 is 48, under a minute, so no mark is placed.
        QTest::newRow("not yet a minute") << everyMinute << "" << 50.0 << QStringList{"abc", "。"} << "abc。";
        QTest::newRow("a comma is no sentence end")
            << everyMinute << "" << 75.0 << QStringList{"abc，"} << "abc，";
        QTest::newRow("counted from the last mark before the caret")
            << everyMinute << "-00:01:00-abc" << 110.0 << QStringList{"。"} << "-00:01:00-abc。";
        QTest::newRow("a minute after that mark")
            << everyMinute << "-00:01:00-abc" << 125.0 << QStringList{"。"} << "-00:01:00-abc。-00:02:03-";
        QTest::newRow("once placed, the next sentence waits again")
            << everyMinute << "" << 75.0 << QStringList{"。", "x", "。"} << "。-00:01:13-x。";
        QTest::newRow("Enter: the new paragraph begins with it")
            << everyMinute << "abc" << 75.0 << QStringList{"Enter", "def"} << "abc\n-00:01:13-def";
        QTest::newRow("Enter with the paragraph marks: one mark")
            << withParagraphs << "abc" << 75.0 << QStringList{"Enter", "def"} << "abc\n-00:01:13-def";
        QTest::newRow("。 then Enter with the paragraph marks: the mark goes to the new paragraph")
            << withParagraphs << "abc" << 75.0 << QStringList{"。", "Enter", "def"} << "abc。\n-00:01:13-def";
        QTest::newRow("。 then a speaker label with the paragraph marks: one mark")
            << withParagraphs << "abc" << 75.0 << QStringList{"。", "Ctrl+2"} << "abc。\n-00:01:13-答：";
        QTest::newRow("。 then F1's line break with the paragraph marks: one mark")
            << withParagraphs << "abc" << 75.0 << QStringList{"Enter mode", "。", "F1"}
            << "abc。\n-00:01:13-";
        QTest::newRow("。, a word, then Enter: both marks stay")
            << withParagraphs << "abc" << 75.0 << QStringList{"。", "d", "Enter"}
            << "abc。-00:01:13-d\n-00:01:13-";
        QTest::newRow("a 。 pasted is not typed")
            << everyMinute << "abc" << 75.0 << QStringList{"paste 。"} << "abc。";
        QTest::newRow("a phrase's line break is not typed")
            << everyMinute << "abc" << 75.0 << QStringList{"Ctrl+2"} << "abc\n答：";
        QTest::newRow("off") << "dingshibiaoshi=0\r\n"
                             << "" << 900.0 << QStringList{"abc", "。"} << "abc。";
    }
    void periodicMarks() {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(double, position);
        QFETCH(QStringList, typing);
        QFETCH(QString, after);
        reopen(settings);
        m_memo->setPlainText(before);
        m_memo->moveCursor(QTextCursor::End);
        loadRecording(position);
        for (const QString& step : typing) {
            if (step == "Enter") {
                press(Qt::Key_Return);
            } else if (step == "F1") {
                press(Qt::Key_F1);
            } else if (step == "Ctrl+2") {
                press(Qt::Key_2, Qt::ControlModifier);
            } else if (step == "Enter mode") {
                // This switches the line break from Enter to F1, as in paragraphMarks. The text
                // area then gets the focus back.
                m_form->findChild<QRadioButton*>("RadioButton2")->click();
                m_memo->setFocus();
            } else if (step.startsWith("paste ")) {
                // The text after the 6-character prefix goes to the clipboard and is pasted with
                // Ctrl+V.
                QApplication::clipboard()->setText(step.mid(6));
                press(Qt::Key_V, Qt::ControlModifier);
            } else {
                // Any other step is committed as input-method text.
                type(step);
            }
        }
        QCOMPARE(text(), after);
    }

    void noPeriodicMarkWithoutARecording() {
        reopen("dingshibiaoshi=1\r\n");
        // With no recording there is no position to count from, so 。 gets no mark.
        type("abc。");
        QCOMPARE(text(), QStringLiteral("abc。"));
    }

    void theDialogWritesItsSections() {
        QByteArray written;
        // The action below opens a modal dialog and blocks until it closes. This handler therefore
        // runs once the dialog's own event loop starts.
        QTimer::singleShot(0, this, [&] {
            // The check waits until the dialog is the active modal widget.
            QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QCOMPARE(dialog->windowTitle(), QString("听打工具"));
            QCOMPARE(dialog->findChild<QLineEdit*>("phrase1")->text(), QStringLiteral("问："));
            QCOMPARE(dialog->findChild<QLineEdit*>("phrase2")->text(), QStringLiteral("答："));
            QCOMPARE(dialog->findChild<QLineEdit*>("unclearWord")->text(), QStringLiteral("听不清"));
            dialog->findChild<QLineEdit*>("phrase3")->setText(QStringLiteral("主持人："));
            dialog->findChild<QSpinBox*>("loopSeconds")->setValue(8);
            // A word with a blank is refused, and the dialog stays.
            dialog->findChild<QLineEdit*>("unclearWord")->setText(QStringLiteral("听 不清"));
            {
                MessageBoxWatcher report;
                dialog->findChild<QPushButton*>("okButton")->click();
                // The blank in the word is reported in exactly one message box.
                QCOMPARE(report.seen.size(), 1);
                QVERIFY(dialog->isVisible());
            }
            dialog->findChild<QLineEdit*>("unclearWord")->setText(QStringLiteral("杂音"));
            // Type-to-pause and its delay, a mark every five minutes.
            auto* delay = dialog->findChild<QSpinBox*>("resumeDelay");
            // The delay spin box is enabled only while type-to-pause is checked.
            QVERIFY(!delay->isEnabled());
            dialog->findChild<QCheckBox*>("typingPause")->setChecked(true);
            QVERIFY(delay->isEnabled());
            QCOMPARE(delay->value(), 1000);
            delay->setValue(800);
            // A value of 0 shows as 不标, so periodic marks are off by default.
            QCOMPARE(dialog->findChild<QSpinBox*>("periodicMarks")->text(), QStringLiteral("不标"));
            dialog->findChild<QSpinBox*>("periodicMarks")->setValue(5);
            // The typist's lag behind the voice, and every timed character following it.
            QCOMPARE(dialog->findChild<QSpinBox*>("typingLag")->value(), 2);
            dialog->findChild<QSpinBox*>("typingLag")->setValue(3);
            // The dialog starts at index 1 here.
            QCOMPARE(dialog->findChild<QComboBox*>("followMode")->currentIndex(), 1);
            dialog->findChild<QComboBox*>("followMode")->setCurrentIndex(2);
            dialog->findChild<QPushButton*>("okButton")->click();
            QVERIFY(!dialog->isVisible());
        });
        // The action returns once the handler above has closed the dialog, so the file is written
        // by then.
        m_form->findChild<QAction*>("ToolsSettingsItem")->trigger();
        const QByteArray file = contentOf(settingsPath());
        // The step settings are kept in front of the sections the dialog writes.
        QVERIFY(file.startsWith(stepSettings()));
        QVERIFY(file.contains(toGb18030("[快捷短语]\r\nctrl1=问：\r\nctrl2=答：\r\nctrl3=主持人：\r\n")));
        QVERIFY(file.contains(toGb18030("tingbuqing=杂音\r\nchongting=8\r\n")));
        // This part is ASCII only, so it needs no GB18030 encoding.
        QVERIFY(file.contains(
            "dazizanting=1\r\nhuifuyanchi=800\r\ndingshibiaoshi=5\r\nzhuizongyanchi=3\r\ngensui=2\r\n"));

        // The keys take the new settings at once.
        press(Qt::Key_3, Qt::ControlModifier);
        press(Qt::Key_F6);
        QCOMPARE(text(), QStringLiteral("主持人：[杂音 00:00:00]"));
        // The strip says so at once, and typing while playing pauses.
        QCOMPARE(notes(), QStringLiteral("边打边停 未保存"));
        // Type-to-pause is now on with no reopen, so a committed character pauses playback at
        // once.
        playing(30);
        type(QStringLiteral("好"));
        QCOMPARE(playerCalls(), QStringList{"pause"});
    }
};

QTEST_MAIN(ToolsWindowTest)
#include "tools_window_test.moc"
