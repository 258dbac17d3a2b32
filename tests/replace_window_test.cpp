// Find and replace in the main window: Ctrl+H and its window, the count as the search changes,
// one replace and all at once (one undo takes it back, the journal keeps it), line breaks in the
// replacement, marks left whole, and the main window's keys from the find window.
#include "editor/find_replace_dialog.h"
#include "journal/journal_commands.h"
#include "journal/journal_store.h"
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each start writes these settings before the form is built; theKeyCanBeMoved appends a key
// section to them.
const QByteArray kSettings = "[时间]\r\nshijian1=5\r\nshijian2=3\r\nshijian3=3\r\n";

} // namespace

class ReplaceWindowTest : public QObject {
    Q_OBJECT

private:
    // One folder serves every test: start rewrites prog/Time.ini, and cleanup deletes data so that
    // no journal carries over from one test to the next.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    // This pointer does not own the player; the form owns it after start moves it in, so it is
    // valid only until m_form is reset.
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    // The settings are written before the form is built, and theKeyCanBeMoved relies on the form
    // taking its keys from them. A QVERIFY failing here returns only from this helper, so the
    // calling test is failed but goes on running.
    void start(const QByteArray& settings = kSettings) {
        writeFile(m_dir.filePath("prog/Time.ini"), toGb18030(QString::fromUtf8(settings)));
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("prog/tavrilo"),
                                              m_dir.filePath("data/journal"));
        m_form->show();
        m_form->activateWindow();
        // Key clicks are sent only after the window is active, so that they reach it.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }
    // The window is looked up by name on each call and is null until the first Ctrl+H has made it.
    FindReplaceDialog* dialog() { return m_form->findChild<FindReplaceDialog*>("FindReplaceDialog"); }
    template <typename T> T* inDialog(const char* name) {
        return dialog()->findChild<T*>(QLatin1String(name));
    }
    // Ctrl+H in the text area, and the text to find.
    void openWith(const QString& needle) {
        QTest::keyClick(m_memo, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(dialog());
        // Showing the window may not happen at once, so the check is polled.
        QTRY_VERIFY(dialog()->isVisible());
        // Setting the text is enough to recount; the count tests rely on no button being pressed.
        inDialog<QLineEdit>("FindField")->setText(needle);
    }
    void click(const char* button) { inDialog<QPushButton>(button)->click(); }
    QString count() { return inDialog<QLabel>("CountLabel")->text(); }
    // The strip's notes line, where the unsaved text's note stands too.
    QString stripNotes() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    // Positions are in UTF-16 units, like the starts in the rules test.
    QPair<int, int> selection() {
        return {m_memo->textCursor().selectionStart(), m_memo->textCursor().selectionEnd()};
    }
    // The replacement field is a multi-line edit, so a replacement can hold line breaks.
    void setReplacement(const QString& text) { inDialog<QPlainTextEdit>("ReplaceField")->setPlainText(text); }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        QVERIFY(m_dir.isValid());
    }

    // The form is closed through closeWithoutAsking before it is destroyed, and the data folder is
    // then removed, so each test starts with no journal.
    void cleanup() {
        if (m_form)
            m_form->closeWithoutAsking();
        m_form.reset();
        QDir(m_dir.filePath("data")).removeRecursively();
    }

    void ctrlHOpensTheWindowWithTheSelection() {
        start();
        m_memo->setPlainText("问：你好\n答：好");
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(0);
        // Selecting the first two units, "问：", makes that selection the text to find.
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
        QTest::keyClick(m_memo, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(dialog());
        QTRY_VERIFY(dialog()->isVisible());
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("查找和替换"));
        // The window is not modal, so the text stays editable while it is open.
        QVERIFY(!dialog()->isModal());
        QCOMPARE(inDialog<QLineEdit>("FindField")->text(), QStringLiteral("问："));
        QTRY_VERIFY(inDialog<QLineEdit>("FindField")->hasFocus());
        QCOMPARE(count(), QStringLiteral("共 1 处"));
        QVERIFY(!inDialog<QCheckBox>("WidthBox")->isChecked());
        // The text stays unchanged, and the key opens no second window.
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("问：你好\n答：好"));
        // Pressing the key again with the main window active must reuse the open find window, not
        // create a second one.
        m_memo->activateWindow();
        QTest::keyClick(m_memo, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(m_form->findChildren<FindReplaceDialog*>().size(), 1);
    }

    void theKeyCanBeMoved() {
        // With chazhaotihuan set to F4, Ctrl+H opens nothing and F4 opens the window.
        start(kSettings + "[按键]\r\nchazhaotihuan=F4\r\n");
        QTest::keyClick(m_memo, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(!dialog());
        QTest::keyClick(m_memo, Qt::Key_F4);
        QVERIFY(dialog());
        QTRY_VERIFY(dialog()->isVisible());
    }

    void theCountFollowsTheSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("sensitive");
        QTest::addColumn<QString>("counted");
        QTest::newRow("widths alike") << "ＡＢ１，AB1,"
                                      << "AB1," << false << "共 2 处";
        QTest::newRow("widths told apart") << "ＡＢ１，AB1,"
                                           << "AB1," << true << "共 1 处";
        // "12" occurs at 0 and inside the mark at 10, so two matches are counted and one is noted
        // as skipped.
        QTest::newRow("one inside a time mark")
            << "12 -00:00:12-"
            << "12" << false << "共 2 处（1 处位于时间标记内，替换时跳过）";
        QTest::newRow("none") << "好"
                              << "坏" << false << "没有找到";
        // An empty search leaves the label empty, unlike a search that finds nothing.
        QTest::newRow("nothing to find") << "好"
                                         << "" << false << "";
    }
    void theCountFollowsTheSearch() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(bool, sensitive);
        QFETCH(QString, counted);
        start();
        m_memo->setPlainText(text);
        openWith(needle);
        // Ticking the box after opening must recount, so the label is polled.
        inDialog<QCheckBox>("WidthBox")->setChecked(sensitive);
        QTRY_COMPARE(count(), counted);
    }

    void theCountFollowsTheText() {
        start();
        m_memo->setPlainText("问：好");
        openWith("问：");
        QTRY_COMPARE(count(), QStringLiteral("共 1 处"));
        // Changing the text while the window is open updates the count.
        m_memo->appendPlainText("问：再见");
        QTRY_COMPARE(count(), QStringLiteral("共 2 处"));
    }

    void replaceAllIsOneEditThatTheJournalKeeps() {
        start();
        m_memo->setPlainText("问：甲 -00:00:12-\n问：乙 12");
        m_memo->moveCursor(QTextCursor::End);
        // The typed "xy" is its own undo step, so undoing the replace-all must stop at the text
        // that still ends in "xy".
        QTest::keyClicks(m_memo, "xy"); // typed before: its own edit
        openWith("问：");
        setReplacement("记者：");
        click("ReplaceAllButton");
        const QString replaced = QStringLiteral("记者：甲 -00:00:12-\n记者：乙 12xy");
        QCOMPARE(m_memo->toPlainText(), replaced);
        // The note is followed by a blank and more text on the strip, so only its start is
        // compared.
        QVERIFY2(stripNotes().startsWith(QStringLiteral("已替换 2 处。 ")), qPrintable(stripNotes()));
        // The journal is written some time after the edit, so the file is polled.
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, replaced);
        // One undo takes the whole replace back, and only it.
        m_memo->undo();
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("问：甲 -00:00:12-\n问：乙 12xy"));
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, m_memo->toPlainText());
        m_memo->redo();
        QCOMPARE(m_memo->toPlainText(), replaced);

        // A match inside a time mark is left alone and counted.
        inDialog<QLineEdit>("FindField")->setText("12");
        setReplacement("十二");
        click("ReplaceAllButton");
        // Only the "12" outside the mark is replaced; the one inside "-00:00:12-" stays.
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("记者：甲 -00:00:12-\n记者：乙 十二xy"));
        QVERIFY2(stripNotes().startsWith(QStringLiteral("已替换 1 处。跳过 1 处（位于时间标记内） ")),
                 qPrintable(stripNotes()));
        // After the replace, the only match left is the one in the mark, counted as skipped.
        QTRY_COMPARE(count(), QStringLiteral("共 1 处（1 处位于时间标记内，替换时跳过）"));
        // The note goes after a while.
        QTRY_COMPARE_WITH_TIMEOUT(stripNotes(), QStringLiteral("未保存"), 8000);
    }

    void lineBreaksInTheReplacementAreNewParagraphs() {
        start();
        m_memo->setPlainText("问：甲问：乙");
        openWith("问：");
        // Enter in 替换为 types a line break there; the button is not pressed.
        auto* field = inDialog<QPlainTextEdit>("ReplaceField");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // The replacement text arrives through an input method commit, the way Chinese text is
        // typed.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("记者："));
        QApplication::sendEvent(field, &typed);
        // Neither Return nor the typed text has changed the document; only the button does.
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("问：甲问：乙"));
        click("ReplaceAllButton");
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("\n记者：甲\n记者：乙"));
        // Three blocks show that the breaks became real paragraphs, not separator characters
        // inside one block.
        QCOMPARE(m_memo->document()->blockCount(), 3);
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, m_memo->toPlainText());
    }

    void oneAtATime() {
        start();
        // "12" occurs at 9 inside the mark, then at 13 and 16, each two units long.
        m_memo->setPlainText("甲 -00:00:12- 12 12");
        m_memo->moveCursor(QTextCursor::Start);
        openWith("12");
        setReplacement("十二");
        click("FindNextButton");
        QCOMPARE(selection(), qMakePair(9, 11)); // inside the mark: found, but left alone
        // Replacing a match that is inside a mark changes nothing, adds the skip note and moves on
        // to the next match at 13.
        click("ReplaceButton");
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("甲 -00:00:12- 12 12"));
        QVERIFY2(stripNotes().startsWith(QStringLiteral("跳过 1 处（位于时间标记内） ")),
                 qPrintable(stripNotes()));
        QCOMPARE(selection(), qMakePair(13, 15));
        click("ReplaceButton");
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("甲 -00:00:12- 十二 12"));
        // "十二" is two units like "12", so the next match still starts at 16.
        QCOMPARE(selection(), qMakePair(16, 18));
        click("ReplaceButton");
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("甲 -00:00:12- 十二 十二"));
        // Round to the first match again.
        QCOMPARE(selection(), qMakePair(9, 11));
        // Each replace is one undo.
        m_memo->undo();
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("甲 -00:00:12- 十二 12"));
    }

    // Ctrl+Z and Ctrl+Y undo and redo the text's edits from the find window, whichever of its
    // controls has the focus, as they do in the text; the fields keep what was typed in them.
    void undoAndRedoFromTheFindWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("查找") << "FindField";
        QTest::newRow("替换为") << "ReplaceField";
        QTest::newRow("区分全角半角") << "WidthBox";
        QTest::newRow("全部替换") << "ReplaceAllButton";
    }
    // After a replace-all, Ctrl+Z and Ctrl+Y sent to any control of the find window act on the
    // document, not on that control. The fields keep their text and the window stays open.
    void undoAndRedoFromTheFindWindow() {
        QFETCH(QString, control);
        start();
        m_memo->setPlainText("问：甲\n问：乙");
        openWith("问：");
        setReplacement("记者：");
        click("ReplaceAllButton");
        const QString replaced = QStringLiteral("记者：甲\n记者：乙");
        QCOMPARE(m_memo->toPlainText(), replaced);
        auto* focused = dialog()->findChild<QWidget*>(control);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("问：甲\n问：乙"));
        QTRY_COMPARE(readJournalFile(m_form->journal().journalPath()).text, m_memo->toPlainText());
        QTest::keyClick(focused, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), replaced);
        QCOMPARE(inDialog<QLineEdit>("FindField")->text(), QStringLiteral("问："));
        QCOMPARE(inDialog<QPlainTextEdit>("ReplaceField")->toPlainText(), QStringLiteral("记者："));
        QVERIFY(dialog()->isVisible());
    }

    // The fake player is paused at position 20 with a recording set, so a key that seeks shows up
    // as a recorded call.
    void theMainWindowsKeysWorkFromTheFindWindow() {
        start();
        m_player->setUrlDirectly(m_dir.filePath("录音.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = 20;
        m_memo->setPlainText("好");
        // With an empty search field, a blank typed there must go into the field rather than reach
        // the main window.
        openWith("");
        auto* find = inDialog<QLineEdit>("FindField");
        QTRY_VERIFY(find->hasFocus());
        // Space and Enter type and search in the window; F9 steps back in the recording.
        QTest::keyClick(find, Qt::Key_Space);
        QCOMPARE(find->text(), QStringLiteral(" "));
        // The calls are cleared so that only those made for F9 are checked.
        m_player->calls.clear();
        QTest::keyClick(find, Qt::Key_F9);
        QVERIFY2(m_player->calls.contains("seek 17"), qPrintable(m_player->calls.join(", ")));
        // The main window's key acts on the player without typing into the text.
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("好"));
    }
};

// Widgets are shown here, so a full widget application is started.
QTEST_MAIN(ReplaceWindowTest)
#include "replace_window_test.moc"
