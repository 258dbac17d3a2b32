// The time-savers in the window, over the fake player: each key typed into the text area, the
// notes of the player strip, the replay loop's turns, and the dialog 听打工具 with the file.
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
#include <QDialog>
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

class ToolsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm1> m_form;
    FakePlayer* m_player = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    QString settingsPath() const { return m_dir.filePath("Time.ini"); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }
    void type(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(m_memo, &event);
    }
    QString text() const { return m_memo->toPlainText(); }
    QString notes() { return m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1")->noteText(); }
    void loadRecording(double position) {
        m_player->setUrlDirectly(m_dir.filePath("talk.wav"));
        m_player->state = MediaPlayer::Paused;
        m_player->position = position;
        m_player->setDuration(600);
    }
    QStringList playerCalls() const {
        QStringList calls = m_player->calls;
        calls.removeIf([](const QString& call) {
            return call == "position" || call == "state" || call.startsWith("volume");
        });
        return calls;
    }

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void init() {
        writeFile(settingsPath(), stepSettings());
        auto player = std::make_unique<FakePlayer>();
        m_player = player.get();
        m_form = std::make_unique<TMainForm1>(std::move(player), m_dir.filePath("tavrilo"));
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_memo = m_form->findChild<QPlainTextEdit*>("Memo1");
        m_memo->setFocus();
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void phraseKeys_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("a label at a line's start") << "" << 0 << 0 << Qt::Key_1 << "问：";
        QTest::newRow("a label in a line begins a new one") << "你好" << 2 << 2 << Qt::Key_2 << "你好\n答：";
        QTest::newRow("a label in place of a selection") << "你好吗" << 1 << 3 << Qt::Key_1 << "你\n问：";
        QTest::newRow("a label at the start of a selection") << "你好" << 0 << 2 << Qt::Key_2 << "答：";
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
        cursor.setPosition(caret);
        cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
        m_memo->setTextCursor(cursor);
        press(key, Qt::ControlModifier);
        QCOMPARE(text(), after);
        // The line break is the one typing makes: a paragraph of its own.
        QCOMPARE(m_memo->document()->blockCount(), after.count('\n') + 1);
    }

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
        press(Qt::Key_F6); // without a recording
        loadRecording(85.9);
        press(Qt::Key_F6);
        QCOMPARE(text(), QStringLiteral("[听不清 00:00:00][听不清 00:01:23]"));
        // The count stands before the lasting note that the text is not saved.
        QTRY_COMPARE(notes(), QStringLiteral("听不清：2 处 未保存"));

        // Ctrl+F6 from the start: each mark selected in turn, played from its time.
        m_memo->moveCursor(QTextCursor::Start);
        m_player->calls.clear();
        press(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:00:00]"));
        press(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:01:23]"));
        QCOMPARE(playerCalls(), (QStringList{"seek 0", "play", "seek 83", "play"}));
        press(Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(notes(), QStringLiteral("听不清：2 处 后面没有听不清标记。 未保存"));
        QTRY_COMPARE_WITH_TIMEOUT(notes(), QStringLiteral("听不清：2 处 未保存"), 5000);
        // Shift+F6 goes back.
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(m_memo->textCursor().selectedText(), QStringLiteral("[听不清 00:00:00]"));
        press(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(notes(), QStringLiteral("听不清：2 处 前面没有听不清标记。 未保存"));

        // A double-click on the word of a mark plays from its time.
        m_player->calls.clear();
        QTextCursor word = m_memo->textCursor();
        word.setPosition(20);
        const QPoint at = m_memo->cursorRect(word).center();
        QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(playerCalls().mid(playerCalls().size() - 2), (QStringList{"seek 83", "play"}));
        // The caret after the mark, nothing selected: the next key typed keeps the mark.
        QCOMPARE(m_memo->textCursor().selectionStart(), 28);
        QCOMPARE(m_memo->textCursor().selectionEnd(), 28);

        m_memo->clear();
        QTRY_COMPARE(notes(), QString());
    }

    void theReplayLoop() {
        loadRecording(83.0);
        press(Qt::Key_F2);
        QCOMPARE(playerCalls(), (QStringList{"seek 78", "play"}));
        QCOMPARE(notes(), QStringLiteral("重听 00:01:18–00:01:23"));
        // Playback reaches the end of the loop: back to its start, again and again.
        m_player->calls.clear();
        m_player->position = 83.1;
        QTRY_COMPARE(playerCalls(), (QStringList{"seek 78", "play"}));
        m_player->calls.clear();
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
        QVERIFY(!playerCalls().contains("seek 85"));

        // The toggle key ends it too, and pauses.
        press(Qt::Key_F2);
        m_player->calls.clear();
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
        m_player->position = 80;
        if (how == "打开") {
            const QString other = m_dir.filePath("other.wav");
            writeFile(other, "RIFF");
            m_form->transcripts().setFileChooser([other](OpenDialog) { return other; });
            MessageBoxWatcher loaded;
            m_form->findChild<QAction*>("N8")->trigger();
            QCOMPARE(loaded.seen.size(), 1);
            QCOMPARE(m_player->url(), other);
        } else {
            auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
            for (QToolButton* button : strip->findChildren<QToolButton*>())
                if (button->toolTip() == how)
                    button->click();
        }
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
        press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(speed->text(), QString("1.1"));
        press(Qt::Key_F3);
        QCOMPARE(speed->text(), QString("0.6"));
        QCOMPARE(m_player->rate, 0.6);
        press(Qt::Key_F3);
        QCOMPARE(speed->text(), QString("1.1"));
        QCOMPARE(m_player->rate, 1.1);
        press(Qt::Key_F3);
        press(Qt::Key_Up, Qt::ControlModifier); // steps from whatever is set
        QCOMPARE(speed->text(), QString("0.7"));
    }

    void paragraphMarks_data() {
        QTest::addColumn<bool>("enterToggles");
        QTest::newRow("Enter types the line break") << false;
        QTest::newRow("F1 types it") << true;
    }
    void paragraphMarks() {
        QFETCH(bool, enterToggles);
        writeFile(settingsPath(), stepSettings() + toGb18030("[听打]\r\nhuanhangbiaoshi=1\r\n"));
        if (enterToggles)
            m_form->findChild<QRadioButton*>("RadioButton2")->click();
        m_memo->setFocus();
        loadRecording(4.2);
        type("abc");
        press(enterToggles ? Qt::Key_F1 : Qt::Key_Return);
        type("def");
        QCOMPARE(text(), QStringLiteral("abc\n-00:00:02-def"));
        // A speaker label's line break and F7 are marked too; pasted text is not.
        press(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(text(), QStringLiteral("abc\n-00:00:02-def\n-00:00:02-答："));
        QApplication::clipboard()->setText("x\ny");
        press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(text().endsWith(QStringLiteral("答：x\ny")));
    }

    // Without the settings, Enter and F1 type line breaks as they always did.
    void noMarksByDefault() {
        loadRecording(30);
        type("abc");
        press(Qt::Key_Return);
        type("def");
        QCOMPARE(text(), QStringLiteral("abc\ndef"));
    }

    void theDialogWritesItsSections() {
        QByteArray written;
        QTimer::singleShot(0, this, [&] {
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
                QCOMPARE(report.seen.size(), 1);
                QVERIFY(dialog->isVisible());
            }
            dialog->findChild<QLineEdit*>("unclearWord")->setText(QStringLiteral("杂音"));
            dialog->findChild<QPushButton*>("okButton")->click();
            QVERIFY(!dialog->isVisible());
        });
        m_form->findChild<QAction*>("ToolsSettingsItem")->trigger();
        const QByteArray file = contentOf(settingsPath());
        QVERIFY(file.startsWith(stepSettings()));
        QVERIFY(file.contains(toGb18030("[快捷短语]\r\nctrl1=问：\r\nctrl2=答：\r\nctrl3=主持人：\r\n")));
        QVERIFY(file.contains(toGb18030("tingbuqing=杂音\r\nchongting=8\r\n")));
        // The keys take the new settings at once.
        press(Qt::Key_3, Qt::ControlModifier);
        press(Qt::Key_F6);
        QCOMPARE(text(), QStringLiteral("主持人：[杂音 00:00:00]"));
    }
};

QTEST_MAIN(ToolsWindowTest)
#include "tools_window_test.moc"
